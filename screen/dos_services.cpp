// The DOS and run-time services, as the programs see them.
#include "dos.h"

#include "screen.h"

#include "platform/pc/pc.h"
#include "platform/text/text.h"

bool open_display(bool quiet, bool mouse) {
  // Reported on standard error before the display takes the terminal.
  if (!quiet) read_color_settings();
  return pc::open_display(quiet, mouse);
}
void exit_program(int code) { pc::exit_program(code); }
bool key_waiting() { return pc::key_waiting(); }
bool key_in_buffer() { return pc::key_in_buffer(); }
bool peek_typed_key(uint16_t& key) { return pc::bios_peek_typed_key(key); }
bool wait_key_or_stream(int fd) { return pc::wait_input_or_stream(fd); }
void beep() { pc::beep(); }
std::string to_screen_text(const std::string& text) { return pc::utf8_to_cp437(text); }
std::string from_screen_text(const std::string& text) { return pc::cp437_to_utf8(text); }
std::string upper_case_text(const std::string& text) { return pc::text::to_upper(text); }
const char* get_env(const char* name) { return pc::get_env(name); }
bool search_path(const char* name, std::string& found) { return pc::search_path(name, found); }

int run_program(const char* name, const char* argument) { return pc::run_program(name, argument); }
std::tm local_time() { return pc::local_time(); }
uint16_t dos_version() { return pc::dos_version(); }
uint8_t* env_block() { return pc::env_block(); }
std::size_t env_block_capacity() { return pc::env_block_capacity(); }
bool publish_env_block() { return pc::publish_env_block(stdout); }

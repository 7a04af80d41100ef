// The DOS and run-time services, as the programs see them.
#include "dos.h"

#include "platform/pc.h"

bool open_display(bool quiet, bool mouse) { return pc::open_display(quiet, mouse); }
void exit_program(int code) { pc::exit_program(code); }
bool key_waiting() { return pc::key_waiting(); }
void beep() { pc::beep(); }
std::string to_screen_text(const std::string& text) { return pc::utf8_to_cp437(text); }
std::string from_screen_text(const std::string& text) { return pc::cp437_to_utf8(text); }
const char* get_env(const char* name) { return pc::get_env(name); }
bool search_path(const char* name, std::string& found) { return pc::search_path(name, found); }

struct TextFile::Impl {
  pc::TextFile file;
};

TextFile::TextFile() : impl_(std::make_unique<Impl>()) {}
TextFile::~TextFile() = default;
bool TextFile::open(const char* path, bool regular_only) {
  return impl_->file.open(path, regular_only);
}
bool TextFile::read_line(char* buffer, std::size_t size, std::size_t* length) {
  return impl_->file.read_line(buffer, size, length);
}
bool TextFile::at_end() const { return impl_->file.at_end(); }
void TextFile::close() { impl_->file.close(); }

namespace {
struct FindHolder {
  pc::FindData data;
  ~FindHolder() { pc::find_close(data); }
};
}  // namespace

bool find_first_file(const char* pattern, FileFind& found) {
  auto holder = std::make_shared<FindHolder>();
  found.state = holder;
  if (!pc::find_first(pattern, holder->data)) return false;
  found.name = holder->data.name;
  found.size = holder->data.size;
  return true;
}

bool find_next_file(FileFind& found) {
  auto* holder = static_cast<FindHolder*>(found.state.get());
  if (holder == nullptr || !pc::find_next(holder->data)) return false;
  found.name = holder->data.name;
  found.size = holder->data.size;
  return true;
}

int run_program(const char* name, const char* argument) { return pc::run_program(name, argument); }
std::tm local_time() { return pc::local_time(); }
uint16_t dos_version() { return pc::dos_version(); }
uint8_t* env_block() { return pc::env_block(); }
std::size_t env_block_capacity() { return pc::env_block_capacity(); }
bool publish_env_block() { return pc::publish_env_block(stdout); }

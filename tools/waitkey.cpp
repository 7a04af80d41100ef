// WaitKey: writes a prompt and waits for a key or, with a mouse, a button.
//
//   waitkey [prompt]
//
// The prompt goes to standard output without a newline, so whatever the script writes
// next continues on that line. The exit code is what the program always ended with: with
// a mouse 1 when a button ended the wait and 0 for a key; without one the key's
// character code (0 for a function or cursor key).
#include <cstdio>

#include "screen/dos.h"
#include "screen/kit.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/program_frame.h"
#include "screen/screen.h"

namespace {

// The prompt (nullptr: the standard one), then the wait; the exit code.
int wait_for_key(const char* prompt) {
  if (prompt != nullptr) std::printf("%s ", prompt);
  else if (mouse_present()) std::printf("Press mouse button or key to continue...");
  else std::printf("Press key to continue...");
  std::fflush(stdout);

  // Both tests run in every pass, the key first; a key already typed or a button
  // already held ends the wait at once.
  int code = 0;
  for (bool ended = false; !ended;) {
    if (key_waiting()) {
      const uint16_t key = read_key();
      code = mouse_present() ? 0 : key_char(key);
      ended = true;
    }
    if (mouse_present() && (left_button_down() || right_button_down())) {
      code = 1;
      ended = true;
    }
  }
  return code;
}

const KitHelp HELP = {
    "waitkey",
    "[PROMPT]",
    "Writes a prompt to standard output and waits for a key or a mouse button.",
    {{"PROMPT", "the prompt, instead of \"Press key to continue...\""}},
    {{"0", "a key (with a mouse), or a function or cursor key (without one)"},
     {"1", "a mouse button; also when there is no terminal"},
     {"1-255", "without a mouse: the key's character code (27 for Esc)"},
     {"130", "stopped by Ctrl-C"}},
    {{"PELMORA_TIMEOUT=SECONDS", "no key for that long: end as a key does"},
     {"PELMORA_COLORS", "read as every program reads it; bad entries are reported"},
     KIT_DISPLAY_ENVIRONMENT,
     KIT_TERMINAL_ENVIRONMENT}};

}  // namespace

int main(int argc, char** argv) {
  switch (kit_switch(argc, argv)) {
    case KIT_SWITCH_VERSION: return print_kit_version("waitkey");
    case KIT_SWITCH_HELP: return print_kit_help(HELP);
    case KIT_SWITCH_NONE: break;
  }
  ProgramFrame frame;
  frame.no_display_code = 1;
  frame.console = false;  // the prompt is plain output on standard output
  run_in_frame(frame, [argc, argv] { return wait_for_key(argc > 1 ? argv[1] : nullptr); });
}

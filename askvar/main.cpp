// AskVar: asks for a line of text in a box and hands it to the shell as a variable.
//
// The box, the field and the messages go to the terminal; standard output carries only
// the shell code that sets or removes the variable (eval "$(askvar ...)"), or the usage
// text when the arguments are short. Hidden input is typed into a field that shows
// blanks, so nothing of it is ever drawn.
#include <cstdio>
#include <string>

#include "askvar/askvar.h"
#include "screen/dos.h"
#include "screen/kit.h"
#include "screen/program_frame.h"
#include "screen/runtime.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
  const int count = argc - 1;
  const char* const* args = argv + 1;
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("askvar");
  if (count < 5) {
    print_askvar_usage();
    return kit == KIT_SWITCH_HELP ? 0 : ASK_USAGE;
  }
  const char* name = args[3];
  if (!is_variable_name(name)) {
    std::fprintf(stderr, "askvar: '%s' is not a variable name a shell can set\n",
                 visible(name).c_str());
    return ASK_NOT_STORED;
  }
  PromptBox box;
  box.x = to_int16(args[0]);
  box.y = to_int16(args[1]);
  box.prompt = to_screen_text(args[2]);
  box.width = to_int16(args[4]);
  fit_prompt_box(box);
  const bool hidden = hidden_input_wanted(count, args);

  ProgramFrame frame;
  frame.screen.mono_underline_cursor = true;  // the line editor's cursor
  frame.no_display_code = ASK_NO_DISPLAY;
  frame.mouse = false;
  // The variable goes to the shell once the console is put back.
  run_in_frame(frame, [&] { return run_prompt(box, name, hidden); }, [](int code) {
    return code != ASK_ESCAPED && !publish_env_block() ? ASK_NOT_STORED : code;
  });
}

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

namespace {

const KitHelp HELP = {
    "askvar",
    "X Y PROMPT NAME WIDTH [/N]",
    "Asks for a line of text in a box and writes shell code that sets the variable\n"
    "NAME to it, upper-cased:\n"
    "  if out=$(askvar 10 5 'Name:' NAME 20); then eval \"$out\"; fi",
    {{"X Y", "the box's top-left corner: column and line, from 1"},
     {"PROMPT", "the text in front of the field"},
     {"NAME", "the variable to set"},
     {"WIDTH", "the field's width in characters (1 to 126)"},
     {"/N", "hide the input: nothing typed is drawn"}},
    {{"0", "the answer is stored (an empty one removes the variable)"},
     {"1", "Esc: nothing written"},
     {"2", "not stored: NAME is no shell name, or no environment space"},
     {"3", "fewer than five arguments: the usage text"},
     {"255", "no terminal to draw on; a message on standard error"},
     {"130", "stopped by Ctrl-C"}},
    {{"PELMORA_TIMEOUT=SECONDS", "no key for that long: end as Esc does"},
     {"PELMORA_COLORS='NAME=N ...'", "colours of the scheme by name, N from 0 to 15"},
     {"PELMORA_DOS_VERSION=MAJOR.MINOR", "the DOS version reported (default 5.0)"},
     {"PELMORA_ENV_SIZE=BYTES", "the capacity of the environment block"},
     KIT_DISPLAY_ENVIRONMENT,
     KIT_TERMINAL_ENVIRONMENT}};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc - 1;
  const char* const* args = argv + 1;
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("askvar");
  if (kit == KIT_SWITCH_HELP) return print_kit_help(HELP);
  if (count < 5) {
    print_askvar_usage();
    return ASK_USAGE;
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

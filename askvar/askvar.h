// AskVar: asks for one line of text in a framed box and stores it, upper-cased, as a
// variable of the shell that runs the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Exit codes.
constexpr int ASK_DONE = 0;        // Enter, F10, Up or Down: stored, or deliberately left
constexpr int ASK_ESCAPED = 1;     // Esc: nothing stored
constexpr int ASK_NOT_STORED = 2;  // a name the shell cannot take, or no room to store it
constexpr int ASK_USAGE = 3;       // fewer than five arguments
constexpr int ASK_NO_DISPLAY = 255;

// The value buffer holds 126 characters and its closing 0: the widest field.
constexpr int VALUE_MAX = 126;
// The box's columns besides the prompt and the field: margins, frame and blanks.
constexpr int BOX_EXTRA_COLS = 9;
constexpr int BOX_LINES = 7;

// ---- the command line and the prompt box -----------------------------------------------

void print_askvar_usage();
// A name the shell can take: a letter or "_", then letters, digits and "_".
bool is_variable_name(const char* name);
// The hidden-input switch: a sixth and last argument whose second character is "N".
bool hidden_input_wanted(int count, const char* const* args);

struct PromptBox {
  int x = 1, y = 1;    // top left, screen coordinates
  std::string prompt;  // code page 437
  int width = 1;       // of the input field
};
// Makes the box fit the 80 x 25 screen: the width into 1 to 126, the box moved left or up
// until it fits, then the field (down to one cell) and last the prompt cut short.
void fit_prompt_box(PromptBox& box);
// Upper-cases the typed text (UTF-8, by Unicode's simple mapping; a to z as always) and
// cuts the trailing blanks (codes 32 and below).
std::string prepare_text(const std::string& text);
// Draws the box, runs the edit and stores the answer: ASK_DONE, ASK_ESCAPED or
// ASK_NOT_STORED. The box is gone afterwards; a storing message stays at the cursor.
int run_prompt(const PromptBox& box, const char* name, bool hidden);

// ---- the shell's environment block -----------------------------------------------------

struct EnvBlock {
  uint8_t* bytes = nullptr;  // NAME=value strings closed by 0, the list by one more 0
  std::size_t capacity = 0;
};

enum class StoreStatus { stored, no_room, no_block };

// Sets name to value in the block the platform provides (an empty value removes it), by
// the method the DOS version picks, and shows that method's message at the cursor when
// it fails.
StoreStatus store_variable(const char* name, const char* value);
// DOS 3.30 and later: the name as given, the first exact definition replaced; an entry
// must leave one byte spare.
StoreStatus store_via_root_shell(const EnvBlock& env, const char* name, const char* value);
// Before DOS 3.30: the name upper-cased, every case-blind definition replaced.
StoreStatus store_via_arena_scan(const EnvBlock& env, const char* name, const char* value);
// Removes the first string that begins with prefix (exact bytes), closing the gap.
void remove_env_entry(const char* prefix, const EnvBlock& env);
// The offset of the list's closing 0 (0 for an empty list).
std::size_t env_end_offset(const EnvBlock& env);

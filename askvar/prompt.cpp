// The prompt box: the command line's checks, the box's place on the screen, the edit.
#include <array>
#include <cstdio>
#include <cstring>

#include "askvar/askvar.h"
#include "screen/dos.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {
// Code page 437 shows 0xFF as a blank: a hidden field shows nothing of what is typed.
constexpr uint8_t HIDDEN_MASK = 0xFF;
constexpr int SCREEN_W = 80, SCREEN_H = 25;
}  // namespace

void print_askvar_usage() {
  std::printf("\nASKVAR %s\n", "v1.02.01");
  std::printf("\nUsage:\n\tASKVAR x y prompt-string variable-name variable-name-width\n\n");
}

bool is_variable_name(const char* name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (const char* p = name + 1; *p != '\0'; ++p)
    if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
  return true;
}

bool hidden_input_wanted(int count, const char* const* args) {
  return count == 6 && args[5][0] != '\0' && args[5][1] == 'N';
}

void fit_prompt_box(PromptBox& box) {
  if (box.width > VALUE_MAX) box.width = VALUE_MAX;
  if (box.width < 1) box.width = 1;
  // The widest prompt leaves one cell for the field.
  const std::size_t prompt_max = SCREEN_W - BOX_EXTRA_COLS - 1;
  if (box.prompt.size() > prompt_max) box.prompt.resize(prompt_max);
  const int prompt_len = static_cast<int>(box.prompt.size());
  if (prompt_len + box.width + BOX_EXTRA_COLS > SCREEN_W)
    box.width = SCREEN_W - BOX_EXTRA_COLS - prompt_len;
  const int box_cols = prompt_len + box.width + BOX_EXTRA_COLS;
  if (box.x + box_cols - 1 > SCREEN_W) box.x = SCREEN_W - box_cols + 1;
  if (box.x < 1) box.x = 1;
  if (box.y + BOX_LINES - 1 > SCREEN_H) box.y = SCREEN_H - BOX_LINES + 1;
  if (box.y < 1) box.y = 1;
}

std::string prepare_text(const std::string& text) {
  std::string out = upper_case_text(text);
  while (!out.empty() && static_cast<uint8_t>(out.back()) <= 32) out.pop_back();
  return out;
}

int run_prompt(const PromptBox& box, const char* name, bool hidden) {
  std::array<char, VALUE_MAX + 1> value;
  value.fill(' ');
  value[VALUE_MAX] = '\0';
  ScreenImage saved{};
  save_screen(saved);

  const int prompt_len = static_cast<int>(box.prompt.size());
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(box.x, box.y, box.x + prompt_len + box.width + BOX_EXTRA_COLS - 1,
              box.y + BOX_LINES - 1);
  goto_xy(3, 3);
  console_write(box.prompt.data(), box.prompt.size());

  uint16_t result = 0;
  std::string typed;
  edit_line(value.data(), box.width, prompt_len + 4, 3, result, false, hidden ? HIDDEN_MASK : 0,
            &typed);
  if (result == 27) {
    restore_screen(saved);
    return ASK_ESCAPED;
  }
  restore_screen(saved);
  // A text that begins with a blank is not stored: the variable keeps its value.
  const std::string answer = prepare_text(typed);
  if (answer[0] == ' ') return ASK_DONE;
  return store_variable(name, answer.c_str()) == StoreStatus::stored ? ASK_DONE : ASK_NOT_STORED;
}

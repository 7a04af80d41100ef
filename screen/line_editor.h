// The one-line editor: a highlighted field of fixed width where the user types or changes
// a line of text, in overtype or insert mode, optionally hidden behind a mask character
// or limited to numbers. It reads the keyboard only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The field's colours: fixed pairs, not the colour scheme's.
constexpr uint8_t EDIT_FIELD_BG = 3, EDIT_FIELD_FG = 0;  // black on cyan while editing
constexpr uint8_t EDIT_DONE_BG = 7, EDIT_DONE_FG = 0;    // black on light grey afterwards

// Edits width characters of buffer (which holds at least width + 1 bytes) shown at
// window position (column, line); position i of the buffer is at column + i. On return
// the buffer holds the edited field, trailing blanks included, and buffer[width] is 0.
// The edit ends with Enter, Esc, F10, Up or Down. result is written only by Esc (27) and
// by extended keys (their scan code), so after Enter it holds the last extended key's
// scan code or what the caller put there. A non-zero mask hides the text: a typed
// character is drawn as mask and every redraw of the field shows blanks. numbers_only
// lets only "+", "-", "." and the digits be typed. A width below 1 leaves nothing to
// edit: the call returns at once (a width of 0 still closes the buffer with its 0).
// The cursor shape is left as Ins last set it; the caller restores it.
// Every printable character is typed, as UTF-8 (the terminal's Ж, 日, emoji and marks
// too): a wide character takes two positions, and one that does not fit is refused; a
// mark, a joiner or a variation selector joins the character before the cursor. The
// buffer then holds each position's code page 437 byte ("?" where the code page lacks
// it) and typed, when given, the text as typed.
void edit_line(char* buffer, int width, int column, int line, uint16_t& result,
               bool numbers_only, uint8_t mask, std::string* typed = nullptr);

// Waits for the next key with the cursor at window position (column, line): a key with a
// character gives that character with extended false, any other key its scan code with
// extended true.
int wait_edit_key(int column, int line, bool& extended);

// The state of one edit, for the steps below.
struct EditField {
  char* buffer = nullptr;
  int width = 0;
  int column = 1, line = 1;  // window position of buffer[0]
  uint8_t attr = 0;          // the field attribute
  uint8_t mask = 0;          // non-zero: hidden mode
  int index = 0;             // the position being edited, 0 to width - 1
  bool insert = false;
  // Each position's character as UTF-8 (a cluster as typed), "" for the right half of a
  // wide one; buffer holds the same as code page 437 bytes.
  std::vector<std::string> slots;

  int last() const { return width - 1; }
  // The text as typed, trailing blanks included.
  std::string text() const;
};

// One place left or right (index and cursor); the text does not change. The callers
// test the edges.
void step_left(EditField& field);
void step_right(EditField& field);
// Deletes the character at index: the rest moves one place left, a blank comes in at
// the end, the changed positions are redrawn and the cursor put back at index.
void delete_char_at(EditField& field, int index);
// step_left, then delete_char_at the new index.
void delete_char_before(EditField& field);

// The line editor's edit taken apart, so a test can act key by key and look at the
// state between keys: edit_line is start_edit, then wait_edit_key and apply_edit_key
// until a key ends the edit, then end_edit.
#pragma once

#include <cstdint>

#include "line_editor.h"

// Sets up the edit (overtype, index 0) and draws the field in the editing colours.
void start_edit(EditField& field, char* buffer, int width, int column, int line, uint8_t mask);
// Acts on one key; true when it ends the edit.
bool apply_edit_key(EditField& field, int key, bool extended, bool numbers_only,
                    uint16_t& result);
// Types one character (UTF-8) at the index, as a typed key does.
void type_text(EditField& field, const std::string& ch);
// Closes the buffer with its 0 and redraws the field in the end colours.
void end_edit(EditField& field);

// TEMPORARY: stands in for the screen file until screen_file.cpp is written; delete this
// file then.
#include "menu/screen_file.h"

int write_screen_file(const char*, const uint8_t*) { return 0; }
int read_screen_file(const char*) { return 0; }

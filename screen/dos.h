// The DOS and run-time services as the programs rely on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/system/files.h"
#include "runtime.h"

// Opens the display (the terminal, or the headless display of PELMORA_DISPLAY). False,
// after a one-line message on standard error (unless quiet), when there is none. A
// program that uses no mouse passes mouse false: the terminal keeps its own selection.
bool open_display(bool quiet = false, bool mouse = true);
// Ends the program: the display is given back, the exit code is code's low 8 bits.
[[noreturn]] void exit_program(int code);

// True when a key is waiting (it may wait a little while nothing happens, so polling
// loops stay idle).
bool key_waiting();
// True when a key is in the keyboard buffer; never waits.
bool key_in_buffer();
// For a program busy with other work: takes the keys typed so far and gives the first
// one's key word, which stays in the buffer; false when none is waiting. Waits at most
// out a key that has begun to come (a lone Esc); gives nothing in the headless display.
bool peek_typed_key(uint16_t& key);
// For a program fed through a pipe: waits until a key or a mouse event comes or fd has
// something to read (data, its end, an error); true when fd is ready. No clock and no
// PELMORA_TIMEOUT wake it. In the headless display the data comes first: a script token
// is taken only while fd has nothing to give, and once the script is used up the wait is
// for fd alone.
bool wait_key_or_stream(int fd);
// The bell: BEL on standard output.
void beep();

// Text from files, arguments and the environment reaches the screen in code page 437.
std::string to_screen_text(const std::string& text);
std::string from_screen_text(const std::string& text);
// UTF-8 text upper-cased by Unicode's simple mapping (ASCII a to z as always); bytes that
// are not UTF-8 stay as they are.
std::string upper_case_text(const std::string& text);

const char* get_env(const char* name);
// The file's name along PATH (":" separated), the name as given first.
bool search_path(const char* name, std::string& found);

// A text file in text mode (CR LF reads as a newline, Ctrl-Z ends the input), and the
// directory search (sorted names of ordinary files matching the pattern), and names held
// once in one block.
using pc::TextFile;
using pc::FileSearch;
using pc::NameList;
// Whole reads and writes on a descriptor, through interruptions and short counts.
using pc::read_all;
using pc::replace_file;
using pc::write_all;

// Runs a program (no shell, no PATH search) with one argument and waits for it; the
// terminal is handed over and taken back. The program's code, or -1.
int run_program(const char* name, const char* argument);

std::tm local_time();
uint16_t dos_version();

// The command interpreter's environment block: NAME=VALUE strings closed by 0 bytes, the
// list by one more, in env_block_capacity() bytes, edited in place; publish_env_block
// hands the change to the shell as shell code on standard output (eval "$(askvar ...)").
// nullptr when there is no block to find (PELMORA_ENV_SIZE smaller than the inherited
// environment).
uint8_t* env_block();
std::size_t env_block_capacity();
bool publish_env_block();

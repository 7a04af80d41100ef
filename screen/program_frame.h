// The frame every interactive program of the kit runs in: the start-up before its own
// work and the shut-down after it, in one order for all of them. What a program does
// before it needs the display (its usage text, reading its files) stays before the frame.
//
//   ProgramFrame frame;
//   frame.no_display_code = 255;
//   run_in_frame(frame, [&] { return run_my_box(...); });
//
// A program with a step of its own once its screen is given back (where it leaves the
// cursor, what it hands on to the shell) passes it as after.
#pragma once

#include <functional>

#include "settings.h"

struct ProgramFrame {
  // What differs between the programs' screens; the run's ScreenSettings start with them.
  ScreenOptions screen{};
  // The code the program ends with when there is no display, and whether it says why on
  // standard error first (HasMouse answers by its code alone).
  int no_display_code = 255;
  bool quiet = false;
  // The program takes the mouse: the terminal reports it (without, the terminal keeps its
  // own text selection), the driver is reset at start and mouse_present() is its answer.
  bool mouse = true;
  // The program draws on the console: at start the monochrome test, the start state
  // captured and the monochrome colours; at the end the start state put back and the
  // normal cursor. Without, the console is left as the program leaves it.
  bool console = true;
};

// Runs a program's body in the frame and ends the program, in this order: standard output
// flushed; the display opened (without one: the program ends with no_display_code); the
// run's ScreenSettings put in force; for a console program the monochrome test, the user's
// colours, the start state captured and, on a monochrome display, the monochrome colours;
// for a mouse program the driver reset; the body, whose result is the exit code; for a
// console program the start state put back and the normal cursor; after, when given, with
// the body's result, whose result is then the exit code; the end with the code.
[[noreturn]] void run_in_frame(const ProgramFrame& frame, const std::function<int()>& body,
                               const std::function<int(int code)>& after = {});

// The programs' frame: start-up, the body, shut-down.
#include "program_frame.h"

#include <cstdio>

#include "dos.h"
#include "mouse.h"
#include "screen.h"

void run_in_frame(const ProgramFrame& frame, const std::function<int()>& body,
                  const std::function<int(int code)>& after) {
  // What the program wrote before reaches its stream before the display takes the terminal.
  std::fflush(stdout);
  if (!open_display(frame.quiet, frame.mouse)) exit_program(frame.no_display_code);
  ScreenSettings settings;
  settings.options = frame.screen;
  const ScreenSettingsScope in_force(settings);
  StartState start;
  if (frame.console) {
    settings.mono = detect_mono();
    apply_color_settings(settings.colors);
    capture_start_state(start);
    if (settings.mono) use_mono_colors(settings);
  }
  if (frame.mouse) settings.mouse = reset_mouse();

  int code = body();

  if (frame.console) {
    restore_start_state(start);
    cursor_normal();
  }
  if (after) code = after(code);
  exit_program(code);
}

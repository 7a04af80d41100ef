// What every drawing call of the screen library reads but no caller passes: the colour
// scheme, whether the display is monochrome, whether a mouse driver answered, and what
// differs between the programs that share the library. One ScreenSettings holds them all.
// The program frame (program_frame.h) builds it at start and keeps it in force for the
// run; a test builds its own. Everything else only reads it, through the accessors below.
#pragma once

#include <cstdint>

// What differs between the programs that share the library. The defaults are DirPick's.
struct ScreenOptions {
  // The hot keys' colour on a monochrome display. Red (4) shows black on grey there under
  // the monochrome attribute rule; Pelmora's menu lets them stand out in white (15).
  uint8_t mono_hot_key_fg = 4;
  // The normal cursor on every monochrome display is the monochrome adapter's underline
  // (AskVar's line editor); otherwise only in the monochrome video mode.
  bool mono_underline_cursor = false;
};

struct ColorScheme {
  uint8_t top_bg = 1;
  uint8_t top_fg = 15;
  uint8_t window_bg = 7;
  uint8_t window_fg = 0;
  uint8_t shadow_bg = 0;
  uint8_t shadow_fg = 8;
  uint8_t bar_bg = 3;
  uint8_t bar_fg = 1;
  uint8_t hot_key_fg = 4;
  uint8_t mark_fg = 14;
  uint8_t scroll_bg = 0;
  uint8_t scroll_fg = 7;
  uint8_t backdrop_fg = 13;
  uint8_t backdrop_char = 0xB2;
};

struct ScreenSettings {
  ScreenOptions options;
  ColorScheme colors;  // every window is drawn in it
  bool mono = false;   // the display is monochrome (detect_mono)
  bool mouse = false;  // a mouse driver answered the reset at start
};

// Puts settings in force for as long as the scope lives, then the ones in force before
// it. The settings are read where they are, so a change to them is seen at once.
class ScreenSettingsScope {
 public:
  explicit ScreenSettingsScope(const ScreenSettings& settings);
  ~ScreenSettingsScope();
  ScreenSettingsScope(const ScreenSettingsScope&) = delete;
  ScreenSettingsScope& operator=(const ScreenSettingsScope&) = delete;

 private:
  const ScreenSettings* previous_;
};

// The settings in force; before any are, the defaults (a colour display without a mouse,
// DirPick's options).
const ScreenSettings& screen_settings();
inline const ColorScheme& colors() { return screen_settings().colors; }
inline bool mono_display() { return screen_settings().mono; }
inline bool mouse_present() { return screen_settings().mouse; }

// A test's own screen settings, in force while it lives: a colour display without a mouse
// and the options given (DirPick's by default), unless the test changes them on its way.
#pragma once

#include "screen/settings.h"

struct TestScreen {
  explicit TestScreen(const ScreenOptions& options = {}) { settings.options = options; }
  ScreenSettings settings;
  ScreenSettingsScope in_force{settings};
};

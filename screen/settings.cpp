// The screen settings in force.
#include "settings.h"

namespace {
// Keeps one pointer to the settings in force; scopes save and restore it, so they must nest and
// their settings outlive them.
const ScreenSettings kDefaults{};
const ScreenSettings* g_in_force = &kDefaults;
}  // namespace

ScreenSettingsScope::ScreenSettingsScope(const ScreenSettings& settings) : previous_(g_in_force) {
  g_in_force = &settings;
}

ScreenSettingsScope::~ScreenSettingsScope() { g_in_force = previous_; }

const ScreenSettings& screen_settings() { return *g_in_force; }

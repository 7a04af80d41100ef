// PELMORA_COLORS: the user's colours for members of the colour scheme, by the members'
// names, as NEWT_COLORS or a dialogrc sets a dialog's.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <string>

#include "screen.h"

namespace {

struct Member {
  const char* name;
  uint8_t ColorScheme::*field;
};

constexpr Member kMembers[] = {
    {"top_bg", &ColorScheme::top_bg},       {"top_fg", &ColorScheme::top_fg},
    {"window_bg", &ColorScheme::window_bg}, {"window_fg", &ColorScheme::window_fg},
    {"shadow_bg", &ColorScheme::shadow_bg}, {"shadow_fg", &ColorScheme::shadow_fg},
    {"bar_bg", &ColorScheme::bar_bg},       {"bar_fg", &ColorScheme::bar_fg},
    {"hot_key_fg", &ColorScheme::hot_key_fg}, {"mark_fg", &ColorScheme::mark_fg},
    {"scroll_bg", &ColorScheme::scroll_bg}, {"scroll_fg", &ColorScheme::scroll_fg},
    {"backdrop_fg", &ColorScheme::backdrop_fg},
};

// What PELMORA_COLORS sets, read once: a member's colour, or -1 where it says nothing.
int g_wanted[sizeof kMembers / sizeof kMembers[0]];
bool g_read = false;

bool parse_color(const std::string& text, int& color) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  color = std::atoi(text.c_str());
  return color <= 15;
}

}  // namespace

int set_colors_from(const char* settings, ColorScheme& scheme, std::string* complaints) {
  int bad = 0;
  const std::string text = settings == nullptr ? "" : settings;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\n", pos);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t\n", start), text.size());
    const std::string entry = text.substr(start, end - start);
    pos = end;
    const std::size_t eq = entry.find('=');
    const std::string name = entry.substr(0, eq);
    const Member* member = nullptr;
    for (const Member& m : kMembers)
      if (name == m.name) member = &m;
    int color = 0;
    const char* fault = nullptr;
    if (eq == std::string::npos) fault = "not NAME=COLOR";
    else if (member == nullptr) fault = "no such colour name";
    else if (!parse_color(entry.substr(eq + 1), color)) fault = "not a colour from 0 to 15";
    if (fault != nullptr) {
      ++bad;
      if (complaints != nullptr) *complaints += std::string(fault) + ": '" + entry + "'\n";
      continue;
    }
    scheme.*(member->field) = static_cast<uint8_t>(color);
  }
  return bad;
}

void read_color_settings() {
  if (g_read) return;
  g_read = true;
  // Found on a scheme whose members all read 16: what an entry sets is told apart from
  // the defaults, which the display's kind still decides.
  ColorScheme marked;
  for (const Member& m : kMembers) marked.*(m.field) = 16;
  std::string complaints;
  set_colors_from(std::getenv("PELMORA_COLORS"), marked, &complaints);
  for (std::size_t i = 0; i < sizeof kMembers / sizeof kMembers[0]; ++i) {
    const uint8_t v = marked.*(kMembers[i].field);
    g_wanted[i] = v == 16 ? -1 : v;
  }
  std::size_t line = 0;
  while (line < complaints.size()) {
    const std::size_t end = complaints.find('\n', line);
    std::fprintf(stderr, "%s: PELMORA_COLORS: %s\n", program_invocation_short_name,
                 complaints.substr(line, end - line).c_str());
    line = end + 1;
  }
  std::fflush(stderr);
}

void apply_color_settings(ColorScheme& scheme) {
  read_color_settings();
  for (std::size_t i = 0; i < sizeof kMembers / sizeof kMembers[0]; ++i)
    if (g_wanted[i] >= 0) scheme.*(kMembers[i].field) = static_cast<uint8_t>(g_wanted[i]);
}

// The screen file. It is replaced whole or not at all: a full disk or a failing close is
// reported like a file that cannot be created, and the screen file of an earlier run stays
// as it was.
#include "menu/screen_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "menu/menu.h"
#include "screen/dos.h"
#include "screen/screen.h"

namespace {

void report(const char* what, const char* name) {
  std::string message = "\n\rPelmora error: Cannot ";
  message += what;
  message += " screen file \"";
  message += name;
  message += "\".\n\r";
  show_file_error(message.c_str());
}

}  // namespace

int write_screen_file(const char* name, const ScreenImage& image) {
  // The filler is written as zeros: whatever the caller's buffer held there is no
  // business of the disk.
  std::array<uint8_t, SCREEN_FILE_BYTES> out{};
  std::copy(image.begin(), image.end(), out.begin());

  // The screen may hold whatever the user had there: the file is for this user alone.
  if (!replace_file(name, out.data(), out.size(), 0600, false)) {
    report("write", name);
    return SCREEN_FILE_FAILED;
  }
  return SCREEN_FILE_OK;
}

int read_screen_file(const char* name) {
  // Non-blocking, so that a pipe or a device given as the name cannot hang the menu
  // before it is drawn; only an ordinary file is a screen file.
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    report("read", name);
    return SCREEN_FILE_FAILED;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    report("read", name);
    return SCREEN_FILE_FAILED;
  }
  ScreenImage stored;
  const ssize_t got = read_all(fd, stored.data(), stored.size());
  ::close(fd);
  if (got < 0) {
    report("read", name);
    return SCREEN_FILE_FAILED;
  }

  // A short file only replaces the cells it holds whole; the others stay as the screen
  // has them, rather than showing whatever a buffer held.
  ScreenImage screen;
  save_screen(screen);
  const std::size_t whole_cells = static_cast<std::size_t>(got) / 2 * 2;
  std::copy_n(stored.begin(), whole_cells, screen.begin());
  restore_screen(screen);
  return SCREEN_FILE_OK;
}

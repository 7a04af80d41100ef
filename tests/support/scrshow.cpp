// Shows a screen photograph (or a screen file) as text, for people and shell tests:
//   scrshow FILE            the 25 lines as UTF-8
//   scrshow -a FILE         the attributes, two hex digits a cell
#include <cstdio>
#include <cstring>

#include "photo.h"

int main(int argc, char** argv) {
  const bool attrs = argc == 3 && std::strcmp(argv[1], "-a") == 0;
  if (argc != 2 && !attrs) {
    std::fprintf(stderr, "usage: scrshow [-a] FILE\n");
    return 2;
  }
  testing_support::Photo photo;
  if (!photo.load(argv[argc - 1])) {
    std::fprintf(stderr, "scrshow: cannot read a 4096-byte screen from %s\n", argv[argc - 1]);
    return 1;
  }
  if (!attrs) {
    std::fputs(photo.dump().c_str(), stdout);
    return 0;
  }
  for (int line = 1; line <= 25; ++line) {
    for (int col = 1; col <= 80; ++col) std::printf("%02X", photo.attr(col, line));
    std::putchar('\n');
  }
  return 0;
}

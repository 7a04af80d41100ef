// Stands in for a menu's external help program: writes the arguments it was given to the
// file "args.out" in the current directory, each followed by a NUL byte, so a test can
// see exactly what arrived.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  std::FILE* out = std::fopen("args.out", "wb");
  if (out == nullptr) return 1;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
  return std::fclose(out) == 0 ? 3 : 1;
}

// HasMouse: the exit code says whether a mouse driver answers (1) or not (0).
// Nothing is written; without any display there is no mouse either.
#include "screen/dos.h"
#include "screen/mouse.h"

int main() {
  if (!open_display(true)) return 0;
  exit_program(reset_mouse() ? 1 : 0);
}

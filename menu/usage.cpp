// The usage text, written when the arguments hold no menu.
#include <cstdio>

#include "menu/menu.h"

void print_menu_usage() {
  std::printf("Pelmora %s  Usage:\n\n", PELMORA_VERSION);
  std::printf("  PELMORA column line title item item [item...] [[/switch]...]\n");
  std::printf("  PELMORA @FileName.ext [[/switch]...]\n\n");
  std::printf("  Switches: /Keep /NoRedraw /NoBar /+n /NoWait /Message /LastItem /Beep\n");
  std::printf("            /SaveScr /GetScr\n");
  std::printf("  Hot keys: preceed unique hot key with ~\n\n");
  std::printf("  Menu File Format:\n");
  std::printf("  # comment(s)\n");
  std::printf("  #directive  (see next line)\n");
  std::printf("  #[Window n] [BackDrop \"text\"] [Clock] [ExitY n] [Help=filespec]\n");
  std::printf("              [SaveScr=filespec] [StatusBar] [AltX=n]  (One per line)\n");
  std::printf("  column (upper left X)\n");
  std::printf("  line   (upper left Y)\n");
  std::printf("  title  (use ; if no title)\n");
  std::printf("  [!n:]item  (where n is an optional user specified errorlevel)\n");
  std::printf("  [!n:]item[|StatusBarText][>[!]HelpFileSpec] or [<[!]ExternalHelpArg]\n");
  std::printf("  ...\n\n");
  // The percent signs go out as plain text, one piece at a time, so none is a conversion.
  std::fputs("  Environment variables may be used in/as the title and items: %", stdout);
  std::fputs("EnvVar%", stdout);
  std::fputs("\n", stdout);
}

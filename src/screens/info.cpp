#include "screens/screens.h"
#include "ui/frames.h"

namespace screens {

void ShowInfo() {
  ui::MessageLines lines;
  lines[0] = "       *** Kolorix 1.1 ***";
  ui::ShowMessage(lines);
}

}  // namespace screens

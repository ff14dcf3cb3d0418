// Start-up checks and the graphics mode.
#pragma once

namespace shell {

// Enters the 640 x 480 picture and loads the program's colour table.
void StartGraphics();
// Returns only when a mouse driver is present; otherwise explains on the text screen,
// waits for Enter and ends the program.
void RequireMouseDriver();
// The hardware check: returns only when the display can be used; otherwise explains on
// the text screen, waits for Enter and ends the program.
void RequireGraphicsHardware();

}  // namespace shell

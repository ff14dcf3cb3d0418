// How the desktop knows the game's windows: a dock or task bar matches a window to its
// menu entry by the X11 window class or the Wayland application ID, which must be the
// desktop entry's ID (desktop/org.kolorix.kolorix.desktop, StartupWMClass).
#pragma once

namespace platform::sdl {

inline constexpr const char* kDesktopId = "org.kolorix.kolorix";

// Names the application for SDL before its video subsystem starts; a class the user set in
// the environment stays.
void NameTheApplication();

}  // namespace platform::sdl

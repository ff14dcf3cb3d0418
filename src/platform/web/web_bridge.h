// The page side of the browser device, implemented in web_device_library.js. Only the web
// device calls these.
#pragma once

#include <cstdint>

extern "C" {

// Whether the page has its canvas with a 2D context.
int kolorix_web_canvas_ready();
// Shows the canvas (1) or the text screen (0).
void kolorix_web_show_canvas(int shown);
// The picture is now the 640 x 480 RGBA pixels at `rgba`, which stay there until the next
// call; the part x, y, width, height of it changed (width 0: nothing did).
void kolorix_web_present(const std::uint8_t* rgba, int x, int y, int width, int height);
// The pointer over the canvas: our arrow (unscaled 0xAARRGGBB pixels, given once) or none.
void kolorix_web_set_arrow(const std::uint32_t* argb, int width, int height);
void kolorix_web_show_pointer(int shown);
// Hands the page the thread for `ms` milliseconds; input ends the wait early when
// `wakeOnInput` is set. The only call that suspends the program.
void kolorix_web_wait(double ms, int wakeOnInput);
// The name prompt is shown (1) or gone (0): the page focuses its text field, which brings
// up a phone's on-screen keyboard, and feeds what is typed there into the keys.
void kolorix_web_typing(int wanted);
// Switches the square wave to `hertz` (0: silence) at the performance-clock time `atMs`.
void kolorix_web_tone(int hertz, double atMs);
// The local time of day in hundredths of a second since midnight.
int kolorix_web_time_of_day();
// Appends a UTF-8 line to the text screen.
void kolorix_web_text_line(const char* utf8);
// Files in the current directory changed: the page saves them to its lasting storage.
void kolorix_web_files_changed();
// The program has ended.
void kolorix_web_program_ended();
}

// Mouse, keyboard, sound, clock, random, disk, heap and text-screen services, as the game
// uses them. They wrap the installed device and add the rules the game relies on: pointer
// hide nesting, key reading that waits, delays, the random generator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace platform {

// Thrown from any poll point once the user asked to quit; the shell catches it and takes
// the regular end. Unwinding closes open windows.
struct QuitRequest {};
// Thrown to end the program from wherever it is (the text-screen failures); exit code 1.
struct ProgramEnd {};

// Quit requests are not raised while the regular end itself is running.
void SetQuitChecksEnabled(bool enabled);

// Display.
DisplayKind DetectDisplay();
bool OpenGraphics();  // false when no picture can be opened
void CloseGraphics();

// Mouse. ResetMouse reports whether a driver is present; without one, show and hide do
// nothing.
bool ResetMouse();
void ShowPointer();
void HidePointer();  // hides nest: shows only when as many shows as hides have come
bool PointerShown();
MouseState ReadMouse();
// A widget is about to test the pointer against these picture pixels (bounds included): a
// finger's press that misses every widget lands on the nearest within its reach.
void NoteTarget(int left, int top, int right, int bottom);
void SetMousePosition(int x, int y);

// Keyboard. Two key tests without a mouse read between them mean the game reads only keys
// now; button changes that wait are dropped then (see input.h).
bool IsKeyWaiting();        // does not wait
std::uint8_t WaitForKey();  // waits
// While one exists, the game waits for typed text: the device brings up its keyboard.
class TypingScope {
 public:
  TypingScope();
  ~TypingScope();
  TypingScope(const TypingScope&) = delete;
  TypingScope& operator=(const TypingScope&) = delete;
};

// Speaker.
void ToneOn(int hertz);
void ToneOff();
void PauseMs(int ms);  // milliseconds, without spinning
void Beep(int hertz, int ms);

// Clock.
std::uint64_t Milliseconds();
TimeOfDay CurrentTimeOfDay();

// Random numbers: our own generator, the same results on every compiler.
void SeedRandom(std::uint32_t seed);
void SeedRandomFromTimeOfDay();
int RandomBelow(int n);  // 0 <= r < n; 0 for n <= 0

// System.
std::int64_t FreeDiskBytes();
std::int64_t FreeHeapBytes();
// Tells the device that files in the current directory were written (after a save).
void FilesChanged();

// Text screen.
void ClearTextScreen();
void WriteTextLine(std::string_view cp437);
std::string ReadTextLine();

// Ends a program that cannot start, with exit code 1 (throws ProgramEnd).
[[noreturn]] void EndProgram();

// For a device that must end the program on the spot, from inside a library that cannot be
// unwound or returned to (the window system's connection lost): runs what the program set
// to keep its results, then ends the process with exit code 0. Nothing in it may use the
// device.
void SetUrgentEnd(void (*keepResults)());
[[noreturn]] void EndUrgently();

}  // namespace platform

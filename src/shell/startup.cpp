#include "shell/startup.h"

#include <string>

#include "platform/device.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"

namespace shell {
namespace {

const std::string kDashes(78, '-');

// What the graphics layer says about a display it cannot use.
std::string GraphicsErrorMessage(platform::DisplayKind display) {
  return display == platform::DisplayKind::other ? "No error" : "Graphics hardware not detected";
}

[[noreturn]] void HardwareMessageAndEnd(platform::DisplayKind display) {
  platform::WriteTextLine(kDashes);
  platform::WriteTextLine("Achtung!");
  platform::WriteTextLine(
      platform::ToCp437("Es ist ein Problem mit der verfügbaren Hardware aufgetreten:"));
  platform::WriteTextLine(platform::ToCp437("Kolorix benötigt ein VGA-Grafikkarte,"));
  platform::WriteTextLine(
      platform::ToCp437("Bitte stellen Sie sicher daß eine solche Karte installiert ist!"));
  platform::WriteTextLine("Graph: " + GraphicsErrorMessage(display));
  platform::WriteTextLine(kDashes);
  platform::ReadTextLine();
  platform::EndProgram();
}

}  // namespace

void RequireGraphicsHardware() {
  const platform::DisplayKind display = platform::DetectDisplay();
  if (display != platform::DisplayKind::vga) HardwareMessageAndEnd(display);
}

void StartGraphics() {
  if (!platform::OpenGraphics()) {
    HardwareMessageAndEnd(platform::DisplayKind::none);
  }
  platform::ResetDrawingState();
  platform::SetBackgroundColour(0);
  platform::ClearScreen();
  platform::LoadColourRegister(13, 220, 120, 20);
  platform::ShowRegisterForNumber(13, 13);
  platform::ShowRegisterForNumber(3, 7);
  platform::ShowRegisterForNumber(5, 0);
  platform::LoadColourRegister(10, 223, 223, 223);
  platform::ShowRegisterForNumber(10, 10);
  platform::LoadColourRegister(11, 120, 120, 120);
  platform::ShowRegisterForNumber(11, 11);
  platform::ShowRegisterForNumber(6, 10);
}

void RequireMouseDriver() {
  if (platform::ResetMouse()) return;
  platform::CloseGraphics();
  const std::string indent(16, ' ');
  platform::WriteTextLine(kDashes);
  platform::WriteTextLine("      ! Info :  Es konnte kein Maustreiber gefunden werden!");
  platform::WriteTextLine(indent + "Das aktuelle Program wird abgebrochen!");
  platform::WriteTextLine(indent +
                          platform::ToCp437("Bitte stellen Sie sicher, daß ein kompatibler"));
  platform::WriteTextLine(indent + "Treiber installiert wurde und starten Sie ihr");
  platform::WriteTextLine(indent + "Programm neu!");
  platform::WriteTextLine(indent + "[Taste]");
  platform::WriteTextLine("");
  platform::WriteTextLine(kDashes);
  platform::ReadTextLine();
  platform::EndProgram();
}

}  // namespace shell

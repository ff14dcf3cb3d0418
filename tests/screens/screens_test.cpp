#include "screens/screens.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"
#include "support/screen_text.h"
#include "ui/frames.h"

namespace {

class ScreensTest : public testsupport::HeadlessFixture {
 protected:
  // Runs a screen until it returns (true) or the scripted input runs out (false).
  template <typename Screen>
  bool Run(Screen screen) {
    try {
      screen();
      return true;
    } catch (const platform::InputExhausted&) {
      return false;
    }
  }
};

TEST_F(ScreensTest, IntroEndsOnAKeyAndTakesItFromTheBuffer) {
  Wait(30);
  Type("a");
  ASSERT_TRUE(Run(screens::ShowIntro));
  EXPECT_EQ(Device().KeysWaiting(), 0u);
  for (int y = 0; y < platform::kScreenHeight; y += 7) {
    for (int x = 0; x < platform::kScreenWidth; x += 7) ASSERT_EQ(Pixel(x, y), 0);
  }
}

TEST_F(ScreensTest, IntroEndsOnTheLeftButtonEvenWhenAlreadyHeld) {
  Device().SetMouse(10, 10, testsupport::kLeftButton);
  EXPECT_TRUE(Run(screens::ShowIntro));
  InstallFresh({});
  MoveTo(320, 240);
  Press(testsupport::kRightButton);
  Wait(200);
  Release();
  EXPECT_FALSE(Run(screens::ShowIntro)) << "the right button alone does not end it";
}

TEST_F(ScreensTest, IntroPicture) {
  EXPECT_FALSE(Run(screens::ShowIntro));
  EXPECT_EQ(Pixel(300, 400), 4) << "the red peg";
  EXPECT_EQ(Pixel(320, 300), 7) << "the face colour";
  EXPECT_EQ(testsupport::ReadLine(580, 175, 3, 0), "1.1");
  EXPECT_FALSE(Device().PointerVisible());
}

// Each line as drawn at x = 10 on the instructions page, in colour 0.
struct PageLine {
  int y;
  const char* text;
};
const PageLine kPage[] = {
    {40, "Herzlich Willkommen bei KOLORIX 1.1 (High-Score)!"},
    {52, "KOLORIX ist ein Denk- und Taktikspiel, bei dem man ein gutes Kombinations-"},
    {64, "vermögen benötigt, um die Farbkombination der verdeckten Stecker mit möglichst"},
    {76, "wenigen Versuchen herauszubekommen."},
    {88, "Die Farbe des Steckers, welchen man setzen möchte, läßt sich mit Hilfe"},
    {100, "der sogenannten Farbfelder durch anklicken mit der Maus (linke Taste)"},
    {112, "verändern. Einen bereits gesetzten Stecker kann man durch anklicken"},
    {124, "mit der Maus (rechte Taste) wieder herausnehmen, oder man klickt mit einer an-"},
    {136, "deren Farbe an dieser Stelle, dann werden die Stecker ausgewechselt."},
    {148, "Nach dem Anklicken auf dem O.K.-Feld wertet der Kolorix die gesteckte"},
    {160, "Kombination aus."},
    {172, "Dabei bedeutet ein weißer Stift (  ) daß einer der verwendeten Stecker"},
    {184, "in der gleichen Farbe auch in der verdeckten Serie vorkommt, dort allerdings"},
    {196, "an einer anderen Position steckt."},
    {208, "Ein schwarzer Stift (  ) bedeutet daß sowohl die Farbe als auch die"},
    {220, "Position mit einem der verdeckten Stecker übereinstimmt."},
    {232, "Die maximale Anzahl der Versuche ist 10. Danach kann das Spiel mit einer"},
    {244, "neuen Farbkombination erneut begonnen werden."},
    {256, "Der Schwierigkeitsgrad wird durch die Schalter LEVEL I und LEVEL II"},
    {268, "eingestellt. Level I ist die Standard KOLORIX Version, d.h. keine Farbe"},
    {280, "kommt in der verdeckten Kombination doppelt vor."},
    {292, "Level II ist die Extended KOLORIX Version, jetzt können sich Farben auch"},
    {304, "mehrfach wiederholen. Es können trotzdem auch LEVEL I Kombinationen auftreten!"},
    {316, "Dieser Modus ist allerdings nur für absolute Profis gedacht !"},
    {350, "Viel Spaß und lange Knobelstunden !   - Wendrath im September 93"},
};

TEST_F(ScreensTest, InstructionsShowEveryLine) {
  EXPECT_FALSE(Run(screens::ShowInstructions));
  for (const PageLine& line : kPage) {
    const std::string expected = platform::ToCp437(line.text);
    std::string seen = testsupport::ReadLine(10, line.y, static_cast<int>(expected.size()), 0);
    // The key-pin pictures stand in the blanks of "(  )", and the button pictures drawn
    // after the text cover the ends of lines right of x = 555.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const bool underPicture = 10 + 8 * static_cast<int>(i) + 7 >= 555;
      if ((expected[i] == ' ' || underPicture) && seen[i] == '?') seen[i] = expected[i];
    }
    EXPECT_EQ(seen, expected) << "line at y = " << line.y;
  }
  // The two level captions between the example pegs.
  EXPECT_EQ(testsupport::ReadLine(10, 333, 8, 0), "LEVEL I:");
  EXPECT_EQ(testsupport::ReadLine(10 + 8 * 26, 333, 9, 0), "LEVEL II:");
}

TEST_F(ScreensTest, KeyPinPicturesSitInTheGaps) {
  EXPECT_FALSE(Run(screens::ShowInstructions));
  // "(  )" of the white pin's line: "(" is character 32, so the gap is x = 274..289.
  EXPECT_EQ(Pixel(280, 171), 15) << "the white pin";
  EXPECT_EQ(Pixel(185, 207), 5) << "the black pin";
  // The parentheses around each gap are still readable.
  EXPECT_EQ(testsupport::ReadCell(10 + 8 * 32, 168, 0), '(');
  EXPECT_EQ(testsupport::ReadCell(10 + 8 * 35, 168, 0), ')');
  EXPECT_EQ(testsupport::ReadCell(10 + 8 * 20, 204, 0), '(');
  EXPECT_EQ(testsupport::ReadCell(10 + 8 * 23, 204, 0), ')');
}

TEST_F(ScreensTest, OnlyWeiterEndsTheInstructions) {
  Type("\r");
  Click(592, 149);  // the "O.K." picture
  Click(590, 250);  // the "Level I" picture
  Click(300, 240);
  EXPECT_FALSE(Run(screens::ShowInstructions));
  EXPECT_EQ(Device().KeysWaiting(), 1u) << "keys stay waiting";

  InstallFresh({});
  Wait(10);
  Click(40, 14);
  ASSERT_TRUE(Run(screens::ShowInstructions));
  EXPECT_FALSE(Device().PointerVisible());
  EXPECT_EQ(Pixel(320, 240), 0);
}

TEST_F(ScreensTest, InfoShowsItsLineOnceEvenTwice) {
  ui::ClearMessagePanel();
  screens::ShowInfo();
  const std::string once = testsupport::ReadLine(17, 378, 37, 15);
  EXPECT_EQ(once, "       *** Kolorix 1.1 ***           ");
  ui::ClearMessagePanel();
  screens::ShowInfo();
  EXPECT_EQ(testsupport::ReadLine(17, 378, 37, 15), once);
  for (int y : {390, 402, 414, 426, 438, 450, 462}) {
    EXPECT_EQ(testsupport::ReadLine(17, y, 37, 15), std::string(37, ' '));
  }
}

}  // namespace

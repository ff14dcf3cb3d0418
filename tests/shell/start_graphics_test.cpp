// The start-up's graphics mode and colour table, checked against the table of the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/graphics/graphics.h"
#include "shell/startup.h"
#include "support/headless_fixture.h"

namespace {

class StartGraphicsTest : public testsupport::HeadlessFixture {};

TEST_F(StartGraphicsTest, ColourTableMatchesTheGameTable) {
  platform::ShowRegisterForNumber(7, 1);  // a table left changed is reset first
  shell::StartGraphics();
  EXPECT_TRUE(Device().GraphicsOpen());
  using C = std::array<std::uint8_t, 3>;
  const std::array<C, 16> components = {C{0, 0, 0},    C{0, 0, 42},   C{0, 42, 0},   C{42, 42, 42},
                                        C{42, 0, 0},   C{0, 0, 0},    C{31, 31, 31}, C{42, 42, 42},
                                        C{21, 21, 21}, C{21, 21, 63}, C{31, 31, 31}, C{56, 56, 56},
                                        C{63, 21, 21}, C{28, 56, 20}, C{63, 63, 21}, C{63, 63, 63}};
  const std::array<C, 16> eightBit = {
      C{0, 0, 0},     C{0, 0, 170},    C{0, 170, 0},     C{170, 170, 170},
      C{170, 0, 0},   C{0, 0, 0},      C{125, 125, 125}, C{170, 170, 170},
      C{85, 85, 85},  C{85, 85, 255},  C{125, 125, 125}, C{227, 227, 227},
      C{255, 85, 85}, C{113, 227, 81}, C{255, 255, 85},  C{255, 255, 255}};
  const auto table = platform::ColourTableRgb();
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(platform::ColourComponents(n), components[n]) << "number " << n;
    const platform::Rgb rgb = platform::ColourRgb(n);
    EXPECT_EQ((C{rgb.r, rgb.g, rgb.b}), eightBit[n]) << "number " << n;
    EXPECT_EQ((C{table[n].r, table[n].g, table[n].b}), eightBit[n]) << "number " << n;
  }
}

}  // namespace

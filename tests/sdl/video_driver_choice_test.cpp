#include "platform/sdl/video_driver_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(VideoDriverChoice, WaylandIsLeftOutOnlyWhereItCannotConnect) {
  const std::vector<std::string> drivers = {"x11", "wayland", "KMSDRM", "offscreen"};
  struct Case {
    std::map<std::string, std::string> environment;
    std::string choice;
  };
  const std::vector<Case> cases = {
      {{}, "x11,KMSDRM,offscreen"},
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "x11,KMSDRM,offscreen"},
      {{{"XDG_RUNTIME_DIR", ""}}, "x11,KMSDRM,offscreen"},
      {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, ""},
      {{{"WAYLAND_SOCKET", "5"}}, ""},
      {{{"WAYLAND_DISPLAY", "/run/wayland-0"}}, ""},
      {{{"SDL_VIDEODRIVER", "dummy"}}, ""},
  };
  for (const Case& c : cases) {
    const auto lookup = [&c](const char* name) -> const char* {
      auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(platform::sdl::VideoDriverChoice(lookup, drivers), c.choice)
        << testing::PrintToString(c.environment);
  }
}

}  // namespace

#include "shot.h"

#if __has_include("platform/png_writer.h")
#include "platform/graphics.h"
#include "platform/png_writer.h"
#endif

namespace replay {

bool WriteShot(const std::string& path) {
#if __has_include("platform/png_writer.h")
  return platform::WritePng(path, platform::Screen(), platform::ColourTableRgb());
#else
  // The PNG writer has not landed in this tree yet; refuse rather than pretend.
  (void)path;
  return false;
#endif
}

}  // namespace replay

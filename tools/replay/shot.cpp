#include "shot.h"

#include "platform/graphics/graphics.h"
#include "platform/graphics/png_writer.h"

namespace replay {

bool WriteShot(const std::string& path) {
  return platform::WritePng(path, platform::Screen(), platform::ColourTableRgb());
}

}  // namespace replay

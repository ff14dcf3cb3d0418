#include "shot.h"

#include "platform/files/file_names.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/png_writer.h"

namespace replay {

bool WriteShot(const std::string& path) {
  return platform::WritePng(platform::PathOf(path), platform::Screen(), platform::ColourTableRgb());
}

}  // namespace replay

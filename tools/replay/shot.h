// The screen as a PNG in its current colour table, without the pointer.
#pragma once

#include <string>

namespace replay {

bool WriteShot(const std::string& path);

}  // namespace replay

// The 258-byte record of "Fames.wdh" and the default entries, apart from any file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "halloffame/table.h"

namespace halloffame {

inline constexpr int kRecordSize = 258;
inline constexpr int kSlotCount = 10;
inline constexpr const char* kFileName = "Fames.wdh";

using Record = std::array<std::uint8_t, kRecordSize>;

// Name length, up to 255 name bytes (zero after the name), attempts, level.
Record EncodeRecord(const HallOfFameEntry& entry);
// Only the first `length` name bytes count; the rest of the name field is ignored.
HallOfFameEntry DecodeRecord(const std::uint8_t* bytes);

// The default name of slot 1 to 10 (empty from slot 5 on).
std::string DefaultName(int slot);
// Every slot with an empty name receives its default name, 10 attempts and level 1.
void ApplyDefaults(HallOfFame& table);

}  // namespace halloffame

// "Fames.wdh" as bytes: the 258-byte record, the whole table as the file holds it and the
// default entries, apart from any file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "halloffame/entry.h"

namespace halloffame {

inline constexpr int kRecordSize = 258;
inline constexpr int kSlotCount = 10;
inline constexpr const char* kFileName = "Fames.wdh";

using Record = std::array<std::uint8_t, kRecordSize>;

// Name length, up to 255 name bytes (zero after the name), attempts, level.
Record EncodeRecord(const HallOfFameEntry& entry);
// Only the first `length` name bytes count; the rest of the name field is ignored.
HallOfFameEntry DecodeRecord(const std::uint8_t* bytes);

// The table a file of `size` bytes holds, defaults applied, as loading reads it.
HallOfFame DecodeTable(const std::uint8_t* bytes, std::size_t size);
// The ten records of a saved file.
std::vector<std::uint8_t> EncodeTable(const HallOfFame& table);

// The default name of slot 1 to 10 (empty from slot 5 on).
std::string DefaultName(int slot);
// Every slot with an empty name receives its default name, 10 attempts and level 1.
void ApplyDefaults(HallOfFame& table);

}  // namespace halloffame

#include "halloffame/table.h"

#include <vector>

#include "halloffame/fames_file.h"
#include "halloffame/record.h"
#include "platform/data_directory.h"
#include "platform/graphics.h"
#include "platform/record_file.h"
#include "platform/services.h"

namespace halloffame {

HallOfFame hallOfFame;

void ClearHallOfFame() {
  for (HallOfFameEntry& entry : hallOfFame) entry = HallOfFameEntry{"", 0, 0};
}

void LoadHallOfFame() {
  platform::RecordFile file;
  if (file.OpenExisting(platform::ExistingNameIgnoringCase(kFileName), kRecordSize) != 0) {
    platform::Beep(1000, 10);
  } else {
    std::vector<std::uint8_t> record;
    for (int slot = 0; slot < kSlotCount && !file.AtEnd(); ++slot) {
      // A short tail is not a record: it must not become a slot.
      if (file.Read(record) != 0 || record.size() != kRecordSize) break;
      hallOfFame[slot] = DecodeRecord(record.data());
    }
    file.Close();
  }
  ApplyDefaults(hallOfFame);
}

void SaveHallOfFame() {
  platform::SetDrawingArea(0, 0, platform::MaxX(), platform::MaxY(), false);
  platform::ClearDrawingArea();
  std::vector<Record> records;
  for (const HallOfFameEntry& entry : hallOfFame) records.push_back(EncodeRecord(entry));
  if (!ReplaceFile(kFileName, records)) platform::Beep(1000, 100);
  platform::FilesChanged();
}

}  // namespace halloffame

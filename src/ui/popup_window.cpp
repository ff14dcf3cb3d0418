#include "ui/popup_window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/files/record_file.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"

namespace ui {

std::uint16_t tempFileCounter = 0;

namespace {

// Memory is chosen while the image bytes stay within this share of the free heap.
constexpr double kHeapShare = 0.8;

std::string TempFileName(std::uint16_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "WIN%05u.TMP", static_cast<unsigned>(number));
  return name;
}

// The picture files of this run that hold a picture now.
std::vector<std::string>& FilesInUse() {
  static std::vector<std::string> files;
  return files;
}

void ForgetFile(const std::string& name) {
  std::vector<std::string>& files = FilesInUse();
  files.erase(std::remove(files.begin(), files.end(), name), files.end());
}

bool IsTempFileName(const std::string& name) {
  if (name.size() != 12 || name.compare(0, 3, "WIN") != 0 || name.compare(8, 4, ".TMP") != 0) {
    return false;
  }
  return name.find_first_not_of("0123456789", 3) == 8;
}

// A picture file as we create it: owner-only access, starting with the image header of a row
// of the screen (width, height 1, two zero bytes). A game killed while writing it leaves it cut
// short, at any length, even before the header.
bool LooksLikeOurPicture(const std::string& name) {
  constexpr int kHeaderBytes = 6;
  constexpr unsigned kOwnerOnly = 0600;
  const platform::FileAttributes attributes = platform::AttributesOf(name);
  if (!attributes.exists || attributes.error != 0 || attributes.mode != kOwnerOnly) return false;
  if (attributes.size < kHeaderBytes) return true;
  platform::RecordFile file;
  std::vector<std::uint8_t> header;
  const bool read = file.OpenExisting(name, kHeaderBytes) == 0 && file.Read(header) == 0;
  file.Close();
  if (!read) return false;
  const int width = header[0] | header[1] << 8;
  const bool rowHeader = header[2] == 1 && header[3] == 0 && header[4] == 0 && header[5] == 0;
  return rowHeader && width >= 1 && width <= platform::kScreenWidth;
}

void SetWholeScreenUnclipped() {
  platform::SetDrawingArea(0, 0, platform::MaxX(), platform::MaxY(), false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ScreenArea

ScreenArea::ScreenArea(std::int16_t left, std::int16_t top, std::int16_t right,
                       std::int16_t bottom) {
  ++tempFileCounter;
  fileName = TempFileName(tempFileCounter);
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > platform::MaxX()) right = static_cast<std::int16_t>(platform::MaxX());
  if (bottom > platform::MaxY()) bottom = static_cast<std::int16_t>(platform::MaxY());
  this->left = left;
  this->top = top;
  this->right = right;
  this->bottom = bottom;
  saved = false;
  lastRow = bottom - top;
  rowSize = platform::ImageByteCount(left, top, right, top);
}

ScreenArea::~ScreenArea() {
  discard();
}

void ScreenArea::UseWholeScreen() {
  SetWholeScreenUnclipped();
}

void ScreenArea::UseOwnRectangle() {
  platform::SetDrawingArea(left, top, right, bottom, true);
}

void ScreenArea::save() {
  discard();
  UseWholeScreen();
  const double needed = (static_cast<double>(lastRow) + 1.0) * static_cast<double>(rowSize);
  const double freeMemory = static_cast<double>(platform::FreeHeapBytes());
  if (needed <= kHeapShare * freeMemory) {
    saveToMemory();
  } else {
    saveToFile();
  }
  UseOwnRectangle();
}

void ScreenArea::saveToFile() {
  const std::int32_t needed = (lastRow + 1) * static_cast<std::int32_t>(rowSize);
  const std::int64_t freeDisk = platform::FreeDiskBytes();
  if (!(freeDisk > needed)) {
    saved = false;
    return;
  }
  std::vector<std::uint8_t> row;
  row.reserve(rowSize);
  platform::RecordFile file;
  if (!CreateFreeFile(file)) {
    saved = false;
    return;
  }
  fileHold_.Take(fileName);
  // A picture with any row missing is dropped whole, so the rows need not reach the disk one
  // by one: the close reports a refused write.
  file.DeferFlushes();
  bool written = true;
  for (std::int32_t r = 0; r <= lastRow && written; ++r) {
    platform::CaptureImage(left, top + r, right, top + r, row);
    written = file.Write(row) == 0;
  }
  if (file.Close() != 0) written = false;
  if (!written) {
    // A picture with rows missing would be put back wrong; this file is ours to remove.
    fileHold_.Release();
    platform::DeleteFile(fileName);
    saved = false;
    return;
  }
  FilesInUse().push_back(fileName);
  inFile = true;
  saved = true;
}

bool ScreenArea::CreateFreeFile(platform::RecordFile& file) {
  // Exclusive creation: a name someone else holds, file or link, is never truncated or
  // followed. A taken name is no full disk: the next number is tried, as far as the counter
  // goes round once.
  for (int tries = 0; tries < 65536; ++tries) {
    const int result = file.CreateExclusive(fileName, static_cast<int>(rowSize));
    if (result == 0) return true;
    if (result != EEXIST) return false;
    ++tempFileCounter;
    fileName = TempFileName(tempFileCounter);
  }
  return false;
}

void ScreenArea::saveToMemory() {
  std::unique_ptr<RowNode>* link = &rows;
  for (std::int32_t r = 0; r <= lastRow; ++r) {
    *link = std::make_unique<RowNode>();
    RowNode& node = **link;
    node.next = nullptr;
    node.data.reserve(rowSize);
    platform::CaptureImage(left, top + r, right, top + r, node.data);
    link = &node.next;
  }
  inFile = false;
  saved = true;
}

void ScreenArea::restore() {
  if (saved) {
    UseWholeScreen();
    if (inFile) {
      restoreFromFile();
    } else {
      restoreFromMemory();
    }
  }
  UseOwnRectangle();
}

void ScreenArea::restoreFromFile() {
  std::vector<std::uint8_t> row;
  row.reserve(rowSize);
  platform::RecordFile file;
  if (file.OpenExisting(fileName, static_cast<int>(rowSize)) != 0) return;
  while (!file.AtEnd()) {
    if (file.Read(row) != 0) break;
    const long n = file.CurrentRecord();
    platform::PasteImage(left, top + static_cast<int>(n) - 1, row);
  }
  file.Close();
}

void ScreenArea::restoreFromMemory() {
  int r = 0;
  for (const RowNode* node = rows.get(); node != nullptr; node = node->next.get(), ++r) {
    platform::PasteImage(left, top + r, node->data);
  }
}

void ScreenArea::moveTo(std::int16_t x, std::int16_t y) {
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const int w = right - left;
  const int h = bottom - top;
  left = static_cast<std::int16_t>(x + w < platform::MaxX() ? x : platform::MaxX() - w);
  top = static_cast<std::int16_t>(y + h < platform::MaxY() ? y : platform::MaxY() - h);
  right = static_cast<std::int16_t>(left + w);
  bottom = static_cast<std::int16_t>(top + h);
}

void ScreenArea::discard() {
  if (!saved) return;
  if (inFile) {
    fileHold_.Release();
    platform::DeleteFile(fileName);
    ForgetFile(fileName);
  } else {
    // Row by row, so a tall picture is not freed by a deep chain of destructors.
    while (rows != nullptr) {
      std::unique_ptr<RowNode> node = std::move(rows);
      rows = std::move(node->next);
    }
  }
  saved = false;
}

void ScreenArea::drawBorder() {
  const int l = left, t = top, r = right, b = bottom;
  UseWholeScreen();
  platform::SetDrawingColour(11);
  platform::DrawLine(l, t, l, b);
  platform::DrawLine(l, t, r, t);
  platform::SetDrawingColour(15);
  platform::DrawLine(l + 1, t + 1, l + 1, b - 1);
  platform::DrawLine(l + 1, t + 1, r - 1, t + 1);
  platform::SetDrawingColour(8);
  platform::DrawLine(r, b, l, b);
  platform::DrawLine(r, b, r, t);
  platform::SetDrawingColour(10);
  platform::DrawLine(r - 1, b - 1, l + 1, b - 1);
  platform::DrawLine(r - 1, b - 1, r - 1, t + 1);
  UseOwnRectangle();
}

bool ScreenArea::isSaved() {
  return saved;
}

void DeleteWindowFiles() {
  for (const std::string& name : FilesInUse()) platform::DeleteFile(name);
  FilesInUse().clear();
}

void RemoveAbandonedWindowFiles() {
  for (const std::string& name : platform::NamesIn(".")) {
    if (IsTempFileName(name) && platform::IsOwnRegularFile(name) &&
        !platform::HeldByARunningProgram(name) && LooksLikeOurPicture(name)) {
      platform::DeleteFile(name);
    }
  }
}

// ---------------------------------------------------------------------------------------
// PopupWindow

PopupWindow::PopupWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                         std::int16_t bottom)
    // The contents area is made first, so it takes the lower file number.
    : contents(std::make_unique<ScreenArea>(left, top, right, bottom)),
      background(std::make_unique<ScreenArea>(left, top, right, bottom)) {
  fresh = true;
  visible = false;
}

PopupWindow::~PopupWindow() {
  background->restore();
  contents.reset();
  background.reset();
  SetWholeScreenUnclipped();
}

void PopupWindow::open() {
  if (!visible) {
    visible = true;
    background->save();
    saveOk = background->isSaved();
    paint();
  }
  fresh = false;
}

void PopupWindow::show() {
  if (fresh) {
    open();
    return;
  }
  if (!visible) {
    background->save();
    saveOk = background->isSaved();
  }
  contents->restore();
  visible = true;
}

void PopupWindow::saveContents() {
  if (!visible) return;
  contents->save();
  saveOk = contents->isSaved();
  SetWholeScreenUnclipped();
}

void PopupWindow::hide() {
  if (!visible) return;
  saveContents();
  background->restore();
  visible = false;
  SetWholeScreenUnclipped();
}

void PopupWindow::moveTo(std::int16_t x, std::int16_t y) {
  hide();
  contents->moveTo(x, y);
  background->moveTo(x, y);
  background->save();
  saveOk = background->isSaved();
  show();
}

void PopupWindow::drawWindowBorder() {
  if (visible) contents->drawBorder();
}

void PopupWindow::paint() {
  if (visible) platform::ClearDrawingArea();
  platform::SetSolidFill(7);
  platform::FillEnclosedArea(3, 3, 7);
}

bool PopupWindow::lastSaveOk() {
  return saveOk;
}

}  // namespace ui

// Windows that save the picture beneath them and put it back when they close.
//
// A ScreenArea keeps the picture of a screen rectangle, one heap block per pixel row when
// the free heap allows, otherwise in a temporary file "WINnnnnn.TMP" in the current
// directory when the disk has room; otherwise it reports that nothing was saved. A
// PopupWindow is two areas over one rectangle: the picture beneath the window and the
// window's own picture while it is hidden.
//
// Every operation that reads or writes the screen leaves the drawing area at the area's
// (or window's) rectangle with clipping on, so callers draw in window coordinates;
// saveContents, hide and the window's destructor leave the whole screen, clipping off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/record_file.h"

namespace ui {

// Raised before each area forms its file name, so the first area of a run is WIN00001.TMP.
// Wraps from 65535 to 0. Program-wide; tests may set it.
extern std::uint16_t tempFileCounter;

// Removes the picture files that killed runs left behind: only our own regular files with
// our names and the layout of a picture, which no running game holds.
void RemoveAbandonedWindowFiles();
// Deletes the picture files of the areas that hold one now, for an end that cannot unwind
// to their destructors.
void DeleteWindowFiles();

// One saved pixel row and the row below it.
struct RowNode {
  std::vector<std::uint8_t> data;  // the row's screen image, rowSize bytes
  std::unique_ptr<RowNode> next;
};

class ScreenArea {
 public:
  // Corners inclusive, screen coordinates; clamped to the screen.
  ScreenArea(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  ScreenArea(const ScreenArea&) = delete;
  ScreenArea& operator=(const ScreenArea&) = delete;

  // The operations are virtual, in this order, and call one another virtually.
  virtual ~ScreenArea();
  virtual void save();
  virtual void saveToFile();
  virtual void saveToMemory();
  virtual void restore();
  virtual void restoreFromFile();
  virtual void restoreFromMemory();
  virtual void moveTo(std::int16_t x, std::int16_t y);
  virtual void discard();
  virtual void drawBorder();
  virtual bool isSaved();

 protected:
  std::string fileName;
  std::int16_t top;
  std::int16_t bottom;
  std::int16_t right;
  std::int16_t left;
  std::int32_t lastRow;   // the area has lastRow + 1 rows
  std::uint32_t rowSize;  // image bytes of one pixel row
  std::unique_ptr<RowNode> rows;
  bool inFile = false;
  bool saved = false;

 private:
  void UseWholeScreen();
  void UseOwnRectangle();
  // Created exclusively under the next free name; false when none could be.
  bool CreateFreeFile(platform::RecordFile& file);

  // Held while the picture is in its file, so another game's start-up leaves it alone.
  platform::FileHold fileHold_;
};

class PopupWindow {
 public:
  PopupWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  // Puts the background back and deletes both saved pictures, whatever the state.
  virtual ~PopupWindow();
  virtual void open();
  virtual void show();
  virtual void saveContents();
  virtual void hide();
  virtual void moveTo(std::int16_t x, std::int16_t y);
  virtual void drawWindowBorder();
  virtual void paint();
  virtual bool lastSaveOk();

 protected:
  std::unique_ptr<ScreenArea> contents;
  std::unique_ptr<ScreenArea> background;
  bool visible = false;
  bool fresh = true;
  bool saveOk = false;
};

}  // namespace ui

// What the debugger's windows share: a movable desktop window around a grid
// of 8 x 16 text cells, drawn from the program under the debugger whenever
// the debugger says it changed, and the cell under a mouse point.
#pragma once

#include <cstdint>
#include <string>

#include "views/event.h"
#include "views/window.h"

namespace veltrane::debug {

class Debugger;

class DebugWindow : public views::Window {
 public:
  static constexpr int kTextLeft = 8;
  static constexpr int kTextTop = 29;
  static constexpr uint8_t kText = 0x70;      // black on light grey
  static constexpr uint8_t kChanged = 0x74;   // red on light grey: changed since the last stop
  static constexpr uint8_t kSelected = 0x1F;  // white on blue: the field or line the keys act on
  static constexpr uint8_t kDim = 0x78;       // dark grey on light grey

  // At (x, y) with `columns` x `rows` cells inside the frame.
  DebugWindow(Debugger& debugger, int x, int y, int columns, int rows, const std::string& title);

  void Draw() override;
  // Draws the cells again from the program's state.
  virtual void Refresh() { DrawCells(); }

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The cell (from 0) under `where`; false outside the grid.
  bool CellAt(views::Point where, int& column, int& row) const;
  // The cell's pixel position.
  int CellX(int column) const { return bounds.x1 + kTextLeft + column * 8; }
  int CellY(int row) const { return bounds.y1 + kTextTop + row * 16; }

 protected:
  virtual void DrawCells() = 0;
  // Text into row `row` at `column`, cut at the grid's right edge.
  void Put(int column, int row, const std::string& text, uint8_t attribute);
  // The whole row blank first, then the text.
  void PutRow(int row, const std::string& text, uint8_t attribute);
  // Every row blank, and the first saying that no program is loaded.
  void PutNothingLoaded();

  Debugger& debugger_;

 private:
  int columns_;
  int rows_;
};

}  // namespace veltrane::debug

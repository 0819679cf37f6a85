// The input-method bar as a person should see it, drawn on a reference
// machine straight from the drawing primitives at the places the bar's
// layout gives (bar at (0, 457)-(589, 479), boxes on rows 460..476), so
// screenshots of the real program can be compared with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gb2312_codec.h"
#include "screen/drawing.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/rect.h"

namespace veltrane::e2e {

inline const views::Rect kBarArea{0, 457, 589, 479};
inline const views::Rect kIndicatorArea{590, 457, 639, 479};

// The GB2312 bytes of row qq, cell ww.
inline std::string RowCell(int qq, int ww) {
  return std::string{static_cast<char>(0xA0 + qq), static_cast<char>(0xA0 + ww)};
}

struct BarLook {
  std::string title;    // UTF-8
  int codeChars = 0;    // 0: the English method
  bool lanthor = true;  // the hint, and with it the digit labels
  std::string code;
  std::vector<std::string> cells;  // GB2312 bytes shown in cells 0..9 ("" empty)
  int count = 0;
  bool halfWidth = true;
};

// What the bar shows with a method just chosen: its title, an empty code and
// no candidates (codeChars 0: the English method with its banner).
inline BarLook FreshLook(const std::string& title, int codeChars = 0, bool lanthor = true) {
  BarLook b;
  b.title = title;
  b.codeChars = codeChars;
  b.lanthor = lanthor;
  return b;
}

namespace bar_reference_detail {
inline void Sunken(int x1, int x2) { screen::GreyThinPanel(x1 - 1, 459, x2 + 1, 477, 0); }
}  // namespace bar_reference_detail

inline void DrawExpectedBar(const BarLook& look) {
  using bar_reference_detail::Sunken;
  screen::GreyThinPanel(0, 457, 589, 479, 1);
  screen::FillBox(1, 458, 588, 478, 7);
  const std::string title = platform::Gb(look.title);
  const int titleX2 = 42 + 8 * static_cast<int>(title.size());
  Sunken(5, 37);
  Sunken(42, titleX2);
  screen::OutTextBold(42, 460, title, 0, 0);
  if (look.codeChars == 0) {
    const int hintX1 = titleX2 + 6;
    Sunken(hintX1, 584);
    const std::string banner =
        std::string("  \xAF\xC6 ") + platform::Gb("Lanthor1.0~『Corvale』~出品");
    screen::OutHotText(hintX1 + 1, 461, banner, 4, 1);
    screen::OutHotText(hintX1, 460, banner, 12, 9);
  } else {
    const int codeX1 = titleX2 + 6, codeX2 = codeX1 + 8 * look.codeChars;
    const int candX1 = codeX2 + 6, candX2 = candX1 + 256;
    const int countX1 = candX2 + 6, countX2 = countX1 + 32;
    const int prevX1 = countX2 + 6, nextX1 = prevX1 + 8 + 5;
    const int hintX1 = nextX1 + 8 + 6;
    Sunken(hintX1, 584);
    Sunken(codeX1, codeX2);
    Sunken(candX1, candX2);
    Sunken(countX1, countX2);
    Sunken(prevX1, prevX1 + 8);
    Sunken(nextX1, nextX1 + 8);
    screen::OutText(prevX1, 460, "\x11", 0);
    screen::OutText(nextX1 + 1, 460, "\x10", 0);
    screen::OutTextShadow(hintX1, 460, look.lanthor ? "Lanthor" : "Corvale", 1, 9);
    for (int i = 0; i < 10; ++i) {
      if (look.lanthor) screen::OutText(candX1 + 25 * i, 460, std::string(1, "1234567890"[i]), 4);
      if (static_cast<size_t>(i) < look.cells.size())
        screen::OutText(candX1 + 25 * i + 8, 460, look.cells[static_cast<size_t>(i)], 0);
    }
    screen::OutText(codeX1, 460, look.code, 0);
    if (look.count != 0) screen::OutText(countX1, 460, screen::IntToStr(look.count), 0);
  }
  screen::OutTextBold(5, 460, platform::Gb(look.halfWidth ? "半角" : "全角"), 10, 1);
}

}  // namespace veltrane::e2e

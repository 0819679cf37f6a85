#include "input/method_view.h"

#include <algorithm>

#include "platform/gb2312_codec.h"
#include "screen/drawing.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/keys.h"
#include "views/mouse.h"

namespace veltrane::input {

uint8_t HalfWidth = 1;

std::string WidthText() { return platform::Gb(HalfWidth ? "半角" : "全角"); }

bool IsGb2312Code(uint16_t code) {
  const int lead = code >> 8, trail = code & 0xFF;
  return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

namespace {

constexpr int kFace = 7;
constexpr int kText = 0;
constexpr int kLabel = 4;
constexpr int kSunken = 0;
constexpr uint16_t kAlt1 = 0x7800, kAlt9 = 0x8000, kAlt0 = 0x8100;
constexpr int kCellText = 8;  // the candidate starts 8 pixels into its cell
constexpr int kCellTextEnd = 23;
constexpr int kCandidateWidth = 256;  // ten cells of 25 and a margin

void SunkenAround(const views::Rect& r) {
  screen::GreyThinPanel(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1, kSunken);
}

views::Rect Box(int x1, int y1, int x2, int y2) {
  views::Rect r;
  views::RectAssign(r, x1, y1, x2, y2);
  return r;
}

// The banner of the English method. Its third and fourth bytes are not a
// character but the font's glyph at row 15, cell 38, which standard GB2312
// leaves empty (a blank with such a font).
std::string Banner() {
  static const std::string banner =
      std::string("  \xAF\xC6 ") + platform::Gb("Lanthor1.0~『Corvale』~出品");
  return banner;
}

}  // namespace

MethodView::MethodView(const views::Rect& r, uint8_t kind, const std::string& title,
                       int16_t maxCode)
    : title(title.substr(0, kMaxTitle)),
      cands(kMaxCandidates + 1, 0),
      kind(kind),
      maxCode(maxCode) {
  growMode = 14;
  SetBounds(r);
  MoveTo(r.x1, r.y1);
}

MethodView::~MethodView() = default;

void MethodView::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  const int top = bounds.y1 + 3, bottom = bounds.y2 - 3;
  auto next = [&](const views::Rect& left, int gap, int width) {
    return Box(left.x2 + gap, top, left.x2 + gap + width, bottom);
  };
  widthBox = Box(bounds.x1 + 5, top, bounds.x1 + 37, bottom);
  titleBox = next(widthBox, 5, 8 * static_cast<int>(title.size()));
  codeBox = next(titleBox, 6, 8 * maxCode);
  candBox = next(codeBox, 6, kCandidateWidth);
  countBox = next(candBox, 6, 32);
  prevBox = next(countBox, 6, 8);
  nextBox = next(prevBox, 5, 8);
  hintBox = Box(nextBox.x2 + 6, top, bounds.x2 - 5, bottom);
  if (kind == kind::kEnglish) hintBox.x1 = codeBox.x1;
}

int16_t MethodView::CodeWidthFitting(const views::Rect& r, size_t titleBytes, int16_t wanted) {
  // Everything but the title and the code box: the gaps, the width,
  // candidate, count and arrow boxes, and the hint box's right margin.
  constexpr int kFixed = 5 + 32 + 5 + 6 + 6 + kCandidateWidth + 6 + 32 + 6 + 8 + 5 + 8 + 6 + 5;
  const int room = (r.x2 - r.x1 - kFixed - 8 * static_cast<int>(titleBytes)) / 8;
  return static_cast<int16_t>(std::max(1, std::min<int>(wanted, room)));
}

void MethodView::Draw() {
  views::HideMouse();
  screen::FillBox(bounds.x1 + 1, bounds.y1 + 1, bounds.x2 - 1, bounds.y2 - 1, kFace);
  SunkenAround(widthBox);
  SunkenAround(titleBox);
  SunkenAround(hintBox);
  screen::OutTextBold(titleBox.x1, titleBox.y1, title, kText, kText);
  if (kind == kind::kEnglish) {
    screen::OutHotText(hintBox.x1 + 1, hintBox.y1 + 1, Banner(), 4, 1);
    screen::OutHotText(hintBox.x1, hintBox.y1, Banner(), 12, 9);
  } else {
    for (const views::Rect* r : {&codeBox, &candBox, &countBox, &prevBox, &nextBox})
      SunkenAround(*r);
    screen::OutText(prevBox.x1, prevBox.y1, "\x11", kText);
    screen::OutText(nextBox.x1 + 1, nextBox.y1, "\x10", kText);
    const bool lanthor = kind == kind::kFullPinyin || kind == kind::kQuwei;
    screen::OutTextShadow(hintBox.x1, hintBox.y1, lanthor ? "Lanthor" : "Corvale", 1, 9);
    if (lanthor)
      for (int i = 0; i < kCells; ++i)
        screen::OutText(CellX(i), candBox.y1, std::string(1, static_cast<char>('0' + (i + 1) % 10)),
                        kLabel);
  }
  RedrawCandidates();
}

void MethodView::ShowComposing(const std::string& gb) {
  const views::Rect& box = kind == kind::kEnglish ? hintBox : codeBox;
  const auto fits = static_cast<size_t>(std::max((box.x2 - box.x1 + 1) / 8, 0));
  views::HideMouse();
  screen::FillBox(box.x1, box.y1, box.x2, box.y2, kFace);
  screen::OutText(box.x1, box.y1, screen::CutToWholeCharacters(gb, fits), kText);
}

void MethodView::RedrawCandidates() {
  views::HideMouse();
  screen::FillBox(widthBox.x1, widthBox.y1, widthBox.x2, widthBox.y2, kFace);
  screen::OutTextBold(widthBox.x1, widthBox.y1, WidthText(), 10, 1);
  if (kind != kind::kEnglish) {
    screen::FillBox(codeBox.x1, codeBox.y1, codeBox.x2, codeBox.y2, kFace);
    // A code longer than the box (a six-letter syllable in Wubi's four) is
    // cut at the box's edge rather than left over the candidates' frame.
    screen::OutText(codeBox.x1, codeBox.y1,
                    code.substr(0, static_cast<size_t>(std::max<int>(maxCode, 0))), kText);
    for (int i = 0; i < kCells; ++i)
      screen::FillBox(CellX(i) + kCellText, candBox.y1, CellX(i) + kCellTextEnd, candBox.y2, kFace);
    for (int i = 0; i < kCells && HasCell(i); ++i) {
      const uint16_t n = cands[static_cast<size_t>(page * kCells + i + 1)];
      // A number outside the character set shows as an empty cell.
      if (IsGb2312Code(CandidateCode(n)))
        screen::OutText(CellX(i) + kCellText, candBox.y1, CandidateText(n), kText);
    }
  }
  views::ShowMouse();
}

void MethodView::ShowCount() {
  views::HideMouse();
  screen::FillBox(countBox.x1, countBox.y1, countBox.x2, countBox.y2, kFace);
  if (count != 0) screen::OutText(countBox.x1, countBox.y1, screen::IntToStr(count), kText);
  views::ShowMouse();
}

// m = n - 1 in 16 bits, divided with truncation towards zero, so that the
// number 0 gives B0h A0h; the bytes wrap to their low eight bits.
uint16_t MethodView::CandidateCode(int n) {
  const int m = static_cast<int16_t>(n - 1);
  const auto lead = static_cast<uint8_t>(m / 94 + 0xB0);
  const auto trail = static_cast<uint8_t>(m % 94 + 0xA1);
  return static_cast<uint16_t>(lead << 8 | trail);
}

std::string MethodView::CandidateText(int n) {
  const uint16_t c = CandidateCode(n);
  return std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
}

bool MethodView::Deliver(views::Event& e, int j) {
  const uint16_t c = CandidateCode(cands[static_cast<size_t>(j)]);
  if (!IsGb2312Code(c)) {
    ClearEvent(e);
    return false;
  }
  e.what = views::evt::kKeyDown;
  e.buttons = 1;
  e.keyCode = c;
  chosen = 1;
  return true;
}

bool MethodView::ChooseCell(views::Event& e, int i) {
  if (!HasCell(i)) return false;
  Deliver(e, page * kCells + i + 1);
  return true;
}

void MethodView::SelectCandidate(views::Event& e) {
  if (kind != kind::kFullPinyin && kind != kind::kQuwei) return;
  auto turnPage = [&](int step) {
    const int target = page + step;
    if (target >= 0 && target * kCells < count) {
      page = static_cast<int16_t>(target);
      RedrawCandidates();
    }
    ClearEvent(e);
  };
  if (e.what == views::evt::kMouseDown || e.what == views::evt::kMouseAuto) {
    const int x = e.where.x, y = e.where.y;
    if (views::RectContains(e.where, candBox)) {
      const int a = (x - candBox.x1) / kCellWidth;
      // Right of the tenth cell, or on an empty one: nothing is chosen.
      if (a > 9 || !ChooseCell(e, a)) ClearEvent(e);
      return;
    }
    if (kind == kind::kQuwei) return;
    if (screen::PointInBox(x, y, prevBox.x1, prevBox.y1, prevBox.x2, prevBox.y2))
      turnPage(-1);
    else if (screen::PointInBox(x, y, nextBox.x1, nextBox.y1, nextBox.x2, nextBox.y2))
      turnPage(1);
    return;
  }
  if (e.what != views::evt::kKeyDown) return;
  if (e.keyCode == key::kSpace) {
    if (chosen == 0) ChooseCell(e, 0);
    return;
  }
  if ((e.keyCode >= kAlt1 && e.keyCode <= kAlt9) || e.keyCode == kAlt0) {
    // Alt+1 .. Alt+9 are cells 0..8, Alt+0 the tenth.
    const int d = e.keyCode == kAlt0 ? 9 : (e.keyCode - kAlt1) / 256;
    if (chosen != 1 || !ChooseCell(e, d)) ClearEvent(e);
    return;
  }
  if (kind == kind::kQuwei) return;
  if (e.CharCode() == '-')
    turnPage(-1);
  else if (e.CharCode() == '=')
    turnPage(1);
}

EnglishView::EnglishView(const views::Rect& r)
    : MethodView(r, kind::kEnglish, platform::Gb("英文"), 1) {}

}  // namespace veltrane::input

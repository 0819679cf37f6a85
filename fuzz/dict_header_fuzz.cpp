// Fuzz target for the dictionary header reader: any bytes at the start of
// PY.QDX or WB.QDX give a title inside its 10-byte field and a code width
// of 1..20 that, fitted to the bar, keeps every box of the method's layout
// on the bar.
#include <cstddef>
#include <cstdint>

#include "input/dict_header.h"
#include "input/method_view.h"

namespace {

bool Inside(const veltrane::views::Rect& box, const veltrane::views::Rect& bar) {
  return box.x1 >= bar.x1 && box.x2 <= bar.x2 && box.x1 <= box.x2 && box.y1 >= bar.y1 &&
         box.y2 <= bar.y2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veltrane;
  const input::DictHeader h = input::ParseDictHeader(data, size);
  if (h.title.size() > input::kDictTitleBytes) __builtin_trap();
  if (h.codeWidth < 1 || h.codeWidth > input::kMaxCodeWidth) __builtin_trap();
  const views::Rect bar{0, 457, 589, 479};
  const int16_t width = input::MethodView::CodeWidthFitting(bar, h.title.size(), h.codeWidth);
  if (width < 1 || width > h.codeWidth) __builtin_trap();
  input::MethodView view(bar, input::kind::kSmartPinyin, h.title, width);
  for (const views::Rect* box : {&view.widthBox, &view.titleBox, &view.codeBox, &view.candBox,
                                 &view.countBox, &view.prevBox, &view.nextBox, &view.hintBox})
    if (!Inside(*box, bar)) __builtin_trap();
  return 0;
}

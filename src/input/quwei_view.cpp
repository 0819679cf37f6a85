#include "input/quwei_view.h"

#include "platform/gb2312_codec.h"
#include "screen/strings.h"
#include "views/keys.h"

namespace veltrane::input {

namespace {
constexpr int kDigits = 4;
constexpr int kTypedDigits = 3;
constexpr int32_t kLargestPrefix = 999;
}  // namespace

QuweiView::QuweiView(const views::Rect& r)
    : MethodView(r, kind::kQuwei, platform::Gb("区位"), kDigits) {}

void QuweiView::FillNumbers() {
  page = 0;
  int32_t v = screen::StrToLong(code);
  if (code.size() <= kTypedDigits)
    for (size_t i = code.size(); i < kDigits; ++i) v *= 10;
  count = kCells;
  for (int i = 1; i <= kCells; ++i)
    cands[static_cast<size_t>(i)] = static_cast<uint16_t>(v + i - 1);
}

void QuweiView::StepCode(int step) {
  const int32_t v = screen::StrToLong(code);
  if (step < 0 ? v > 0 : v < kLargestPrefix) {
    code = screen::IntToStr(v + step);
    FillNumbers();
    RedrawCandidates();
    typed = static_cast<int16_t>(code.size());
  }
}

void QuweiView::HandleEvent(views::Event& e) {
  SelectCandidate(e);
  if (e.what != views::evt::kKeyDown || e.buttons != 0) return;
  if (e.keyCode == key::kBackspace) {
    if (typed == 0 || chosen != 0) return;
    --typed;
    if (!code.empty()) code.pop_back();
    FillNumbers();
    RedrawCandidates();
    ClearEvent(e);
    return;
  }
  const char c = static_cast<char>(e.CharCode());
  if (c >= '0' && c <= '9') {
    if (chosen == 1) {
      code.assign(1, c);
      chosen = 0;
      typed = 1;
    } else if (typed < kTypedDigits) {
      code += c;
      ++typed;
    } else {
      // The fourth digit picks the cell labelled with it; the event goes on
      // as the character (or is swallowed when the number is none).
      Deliver(e, page * kCells + (c == '0' ? kCells : c - '0'));
      RedrawCandidates();
      return;
    }
    FillNumbers();
    RedrawCandidates();
    ClearEvent(e);
    return;
  }
  if (c == '-' || c == '=') {
    StepCode(c == '-' ? -1 : 1);
    ClearEvent(e);
  }
}

}  // namespace veltrane::input

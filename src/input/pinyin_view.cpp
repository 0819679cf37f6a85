#include "input/pinyin_view.h"

#include <algorithm>
#include <iterator>

#include "input/syllable_table.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "views/keys.h"

namespace veltrane::input {

namespace {
constexpr size_t kMaxFileName = 79;
platform::Dos& Dos() { return platform::Machine::Current().dos; }
}  // namespace

PinyinView::PinyinView(const views::Rect& r)
    : PinyinView(r, kind::kFullPinyin, platform::Gb("全拼"), kDefaultCodeWidth) {}

PinyinView::PinyinView(const views::Rect& r, uint8_t kind, const std::string& title,
                       int16_t maxCode)
    : MethodView(r, kind, title, maxCode) {}

void PinyinView::HandleEvent(views::Event& e) {
  SelectCandidate(e);
  // A character the bar has already made is no key of the method's.
  if (!Typing() || e.what != views::evt::kKeyDown || e.buttons != 0) return;
  if (e.keyCode == key::kBackspace) {
    // With nothing typed, or right after a choice, the focused view deletes.
    if (typed == 0 || chosen != 0) return;
    --typed;
    if (!code.empty()) code.pop_back();
    SyllableLookup(*this, code);
    page = 0;
    RedrawCandidates();
    ClearEvent(e);
    return;
  }
  const char c = static_cast<char>(e.CharCode());
  if (c >= '0' && c <= '9') {
    // "1" .. "9" are the first nine cells of the page, "0" the tenth; after a
    // choice, or without such a candidate, the digit is typed.
    const int cell = c == '0' ? 9 : c - '1';
    if (chosen == 0 && HasCell(cell)) Deliver(e, page * kCells + cell + 1);
    return;
  }
  if (c < 'a' || c > 'z') return;
  // A letter that makes no syllable is swallowed all the same.
  if (chosen == 1) {
    if (SyllableLookup(*this, std::string(1, c))) {
      code.assign(1, c);
      chosen = 0;
      typed = 1;
      page = 0;
      RedrawCandidates();
    }
  } else if (SyllableLookup(*this, code + c)) {
    if (code.size() < kMaxCode) code += c;
    ++typed;
    page = 0;
    RedrawCandidates();
  }
  ClearEvent(e);
}

// What the constructor finds before the view is laid out: the header gives
// the title and the code width the layout needs.
struct DictView::Opened {
  bool ok = false;
  uint16_t handle = 0;
  uint16_t headerRead = 0;
  uint8_t header[kDictHeaderSize] = {};
  uint32_t size = 0;
  DictHeader parsed;
};

DictView::DictView(const views::Rect& r, uint8_t kind, const std::string& fileName)
    : DictView(r, kind, OpenDictionary(fileName)) {}

DictView::DictView(const views::Rect& r, uint8_t kind, const Opened& opened)
    : PinyinView(r, kind, opened.parsed.title,
                 CodeWidthFitting(r, opened.parsed.title.size(), opened.parsed.codeWidth)),
      dictFile(opened.handle),
      headerRead(opened.headerRead),
      dataPos(opened.ok ? kDictHeaderSize : 0),
      dictSize(opened.size) {
  std::copy(std::begin(opened.header), std::end(opened.header), std::begin(header));
  valid = opened.ok ? 1 : 0;
}

DictView::~DictView() {
  if (valid) Dos().Close(dictFile);
}

// A missing or unreadable file gives an empty title and the full-pinyin
// code width.
DictView::Opened DictView::OpenDictionary(const std::string& fileName) {
  Opened o;
  if (fileName.size() > kMaxFileName) return o;
  auto& dos = Dos();
  if (dos.Open(fileName, platform::OpenMode::kRead, o.handle) != platform::dos_error::kOk) return o;
  uint32_t got = 0;
  if (dos.Read(o.handle, o.header, kDictHeaderSize, got) != platform::dos_error::kOk) {
    dos.Close(o.handle);
    o.handle = 0;
    return o;
  }
  uint32_t end = 0;
  dos.Seek(o.handle, 0, platform::SeekFrom::kEnd, end);
  o.ok = true;
  o.headerRead = static_cast<uint16_t>(got);
  o.size = end;
  o.parsed = ParseDictHeader(o.header, got);
  return o;
}

}  // namespace veltrane::input

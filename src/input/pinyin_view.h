// The pinyin methods: full pinyin, which needs nothing but the syllable
// table, and the dictionary methods (smart pinyin, Wubi), which take their
// title and code width from a dictionary file's header and otherwise type
// exactly as full pinyin does.
#pragma once

#include <cstdint>
#include <string>

#include "input/dict_header.h"
#include "input/method_view.h"

namespace veltrane::input {

class PinyinView : public MethodView {
 public:
  // Full pinyin: kind 2, "全拼", codes of up to 8 letters.
  explicit PinyinView(const views::Rect& r);

  // Letters build the code, digits pick from the first page, Backspace
  // takes back a letter.
  void HandleEvent(views::Event& e) override;

 protected:
  PinyinView(const views::Rect& r, uint8_t kind, const std::string& title, int16_t maxCode);
  // False for a dictionary method whose file did not open: keys then reach
  // the focused view untouched.
  virtual bool Typing() const { return true; }
};

class DictView : public PinyinView {
 public:
  // kind 3 (smart pinyin) or 4 (Wubi); `fileName` a DOS path of at most 79
  // characters. `valid` is 0 when the file does not open.
  DictView(const views::Rect& r, uint8_t kind, const std::string& fileName);
  ~DictView() override;  // closes the file

  uint16_t dictFile = 0;
  uint16_t headerRead = 0;
  uint8_t header[kDictHeaderSize] = {};
  uint32_t dataPos = 0;
  uint32_t dictSize = 0;

 protected:
  bool Typing() const override { return valid != 0; }

 private:
  struct Opened;
  static Opened OpenDictionary(const std::string& fileName);
  DictView(const views::Rect& r, uint8_t kind, const Opened& opened);
};

}  // namespace veltrane::input

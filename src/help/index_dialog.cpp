#include "help/index_dialog.h"

#include <algorithm>

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "controls/list_viewer.h"
#include "platform/gb2312_codec.h"
#include "screen/strings.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::help {

namespace {
constexpr int kInputCells = 38;
}  // namespace

std::vector<size_t> NarrowIndex(const std::vector<std::string>& titles, const std::string& typed,
                                const std::vector<std::string>& words) {
  const std::string want = screen::UpperCase(typed);
  std::vector<size_t> starts, holds;
  for (size_t i = 0; i < titles.size(); ++i) {
    const size_t at = screen::UpperCase(titles[i]).find(want);
    const bool word = i < words.size() && !want.empty() &&
                      (" " + screen::UpperCase(words[i])).find(" " + want) != std::string::npos;
    if (at == 0)
      starts.push_back(i);
    else if (at != std::string::npos || word)
      holds.push_back(i);
  }
  starts.insert(starts.end(), holds.begin(), holds.end());
  return starts;
}

size_t NearestEntry(const std::vector<std::string>& titles, const std::string& word) {
  const std::string want = screen::UpperCase(word);
  for (size_t i = 0; i < titles.size(); ++i)
    if (screen::UpperCase(titles[i]) >= want) return i;
  return titles.empty() ? 0 : titles.size() - 1;
}

IndexDialog::IndexDialog(const HelpFile& help, std::string& chosen, const std::string& near)
    : views::Window(controls::DialogRect(kWidth, kHeight), "Index", true),
      help_(help),
      chosen_(chosen) {
  options |= views::opt::kAligned;
  for (const Topic* t : help_.Sorted()) {
    titles_.push_back(t->title);
    std::string words;
    for (const std::string& k : t->keys) words += k + " ";
    words_.push_back(words);
  }
  Insert(new controls::Label(controls::label::kTransparent, 14, 30, platform::Gb("查找:"), 0));
  input = new controls::InputLine(70, 30, typed_, kInputCells, controls::line::kSunken);
  Insert(input);
  list = new controls::ListViewer(16, 60, kListCols, kListRows,
                                  static_cast<int>(titles_.size()), controls::list::kVerticalBar);
  Insert(list);
  Insert(new controls::Button(110, 305, 190, 325, "~O~K", key::kAltO, cmd::kOk));
  Insert(new controls::Button(210, 305, 290, 325, "Cancel", key::kEsc, cmd::kCancel));
  Refill("");
  if (!near.empty() && !titles_.empty()) list->FocusItem(static_cast<int>(NearestEntry(titles_, near)) + 1);
  // From the last button on to the label, then to the line.
  controls::FinishDialog(*this, 2);
}

void IndexDialog::Refill(const std::string& typed) {
  filter_ = typed;
  listed_.clear();
  list->ClearItems();
  for (size_t i : NarrowIndex(titles_, typed, words_)) {
    listed_.push_back(help_.Sorted()[i]);
    list->AddItem(help_.Sorted()[i]->title);
  }
  if (owner != nullptr) list->Draw();
}

void IndexDialog::MoveMark(int by) {
  if (list->count == 0) return;
  const int n = std::clamp(list->Selected() + by, 1, static_cast<int>(list->count));
  if (n < list->top + 1) {
    list->top = static_cast<int16_t>(n - 1);
    list->sel = 1;
  } else if (n > list->top + list->rows) {
    list->top = static_cast<int16_t>(n - list->rows);
    list->sel = list->rows;
  } else {
    list->sel = static_cast<int16_t>(n - list->top);
  }
  list->Draw();
}

void IndexDialog::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kKeyDown && e.buttons == 0) {
    int by = 0;
    switch (e.keyCode) {
      case key::kUp: by = -1; break;
      case key::kDown: by = 1; break;
      case key::kPgUp: by = -(list->rows - 1); break;
      case key::kPgDn: by = list->rows - 1; break;
      default: break;
    }
    if (by != 0) {
      MoveMark(by);
      ClearEvent(e);
      return;
    }
  }
  views::Window::HandleEvent(e);
  if (input->text != filter_) Refill(input->text);
}

void IndexDialog::SaveData() {
  views::Window::SaveData();
  const int n = list->Selected();
  if (n > 0 && static_cast<size_t>(n) <= listed_.size())
    chosen_ = listed_[static_cast<size_t>(n) - 1]->id;
}

}  // namespace veltrane::help

// The file dialog: a name line for a file name or a wildcard pattern, the
// two-column list of the matching files and the subdirectories, and the
// buttons OK, Cancel, Help and Drive. It ends with command 10 naming the
// chosen name (what was typed, or the full path of a file opened in the
// list) in the event's infoPtr, or with 11.
#pragma once

#include <string>

#include "views/event.h"
#include "views/group.h"
#include "views/window.h"

namespace veltrane::controls {

class FileList;
class InputLine;

// Whether a typed name stands for a listing rather than a file: its
// directory (after expansion) holds something, and its name or extension
// has a "?" or its name is exactly "*". So "*.INC" and "C:\WORK" (an existing
// directory) are patterns, "FOO" and "A\*.ASM" are not.
bool IsFilePattern(const std::string& typed);

class FileDialog : public views::Window {
 public:
  static constexpr int kWidth = 336;
  static constexpr int kHeight = 290;
  static constexpr int kNameCells = 30;

  // `pattern` is the first mask listed and the name line's first text.
  FileDialog(const std::string& pattern, const std::string& title);

  void HandleEvent(views::Event& e) override;

  // The name an ending command 10 carries: the typed name or the chosen
  // path (the typed name when the event names neither).
  std::string ChosenName(const views::Event& e) const;

  std::string nameBuffer;
  InputLine* nameLine = nullptr;  // members of the dialog's group
  FileList* list = nullptr;

 private:
  // Moves the focus as the modal loop does when a control takes an event.
  void FocusControl(views::View* v);
  void ShowMask();  // the list gets the focus and lists nameBuffer
  void ChooseDrive(views::Event& e);
};

// Runs the file dialog titled `title` (cut to 30 bytes) listing `mask` on
// `desktop`, on an event record of its own. True when it ended with OK:
// `name` is then what was typed (maybe relative, maybe without extension)
// or the full path of the file chosen from the list, at most 79 bytes.
// `name` is left alone otherwise. The dialog is gone in both cases.
bool AskFileName(views::Group& desktop, std::string& name, const std::string& title,
                 const std::string& mask);

}  // namespace veltrane::controls

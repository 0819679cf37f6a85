#include "app/message_navigation.h"

#include "app/app.h"
#include "app/error_window.h"
#include "editor/edit_window.h"
#include "editor/source_file.h"
#include "editor/text_editor.h"
#include "platform/gb2312_codec.h"
#include "screen/file_names.h"
#include "screen/strings.h"
#include "views/group.h"
#include "views/status_line.h"

namespace veltrane::app {

namespace {

// The most bytes one status box shows across the screen.
constexpr size_t kMaxNoticeBytes = 76;

void Notice(const std::string& text) {
  if (views::TheStatusLine == nullptr) return;
  views::TheStatusLine->ShowNotice(screen::CutToWholeCharacters(text, kMaxNoticeBytes));
}

}  // namespace

std::string NoMessagesText() { return platform::Gb("没有可转到的汇编错误"); }
std::string LastMessageText() { return platform::Gb("已是最后一个错误"); }
std::string FirstMessageText() { return platform::Gb("已是第一个错误"); }
std::string MissingFileText(const std::string& name) {
  return platform::Gb("找不到文件: ") + name;
}

ErrorWindow* FindErrorWindow(views::Group& desktop) {
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<ErrorWindow*>(n->view)) return w;
  return nullptr;
}

editor::EditWindow* WindowOnFile(views::Group& desktop, const std::string& name) {
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<editor::EditWindow*>(n->view))
      if (!w->editor->file.fileName.empty() && editor::SameFile(w->editor->file.fileName, name))
        return w;
  return nullptr;
}

editor::EditWindow* CurrentEditWindow(views::Group& desktop) {
  return desktop.HasWindows() ? dynamic_cast<editor::EditWindow*>(desktop.Current()) : nullptr;
}

editor::EditWindow* OpenEditWindow(views::Group& desktop, editor::EditorServices& services,
                                   const std::string& name) {
  auto* w = editor::EditWindow::Make(services, DefaultEditorPlacement, "");
  desktop.InsertAndShow(w);
  if (!desktop.Contains(w)) return nullptr;
  w->OpenFile(name);
  return w;
}

void GoToMessage(views::Group& desktop, ErrorWindow& w, int index) {
  if (index < 0 || index >= static_cast<int>(w.report.messages.size())) return;
  const AssemblerMessage m = w.report.messages[static_cast<size_t>(index)];
  const std::string said = w.report.lines[static_cast<size_t>(m.shownLine - 1)];
  w.current = index;
  w.MarkMessage(index, desktop.Current() == &w);

  editor::EditWindow* target = WindowOnFile(desktop, m.file);
  if (target != nullptr) {
    desktop.Select(target);
  } else {
    if (!screen::FileExists(m.file)) {
      Notice(MissingFileText(m.file));
      return;
    }
    target = OpenEditWindow(desktop, w.viewer->Services(), m.file);
    if (target == nullptr) return;
  }
  target->editor->ShowTextLine(m.line, desktop.Current() == target);
  Notice(said);
}

void StepMessage(views::Group& desktop, int step) {
  ErrorWindow* w = FindErrorWindow(desktop);
  if (w == nullptr || w->report.messages.empty()) {
    Notice(NoMessagesText());
    return;
  }
  const int count = static_cast<int>(w->report.messages.size());
  const int next = w->current < 0 ? (step > 0 ? 0 : count - 1) : w->current + step;
  if (next >= count) {
    Notice(LastMessageText());
  } else if (next < 0) {
    Notice(FirstMessageText());
  } else {
    GoToMessage(desktop, *w, next);
  }
}

}  // namespace veltrane::app

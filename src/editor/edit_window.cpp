#include "editor/edit_window.h"

#include "controls/message_box.h"
#include "editor/file_messages.h"
#include "editor/source_file.h"
#include "editor/text_editor.h"
#include "screen/colours.h"
#include "screen/file_names.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/mouse.h"
#include "views/shared_state.h"

namespace veltrane::editor {

namespace {

views::Rect EditorBounds(const int16_t placement[4]) {
  const int left = placement[0] / 8 * 8;
  const int top = placement[1];
  return views::Rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                     static_cast<int16_t>(left + placement[2] * 8 + EditWindow::kFrameWidth),
                     static_cast<int16_t>(top + placement[3] * 16 + EditWindow::kFrameHeight)};
}

}  // namespace

EditWindow::EditWindow(EditorServices& services, const int16_t placement[4],
                       const std::string& title)
    : Window(EditorBounds(placement), title, true), services_(services) {
  options |= views::opt::kAligned | views::opt::kResizable;
  sizeStep = views::Point{8, 16};
  editor = new TextEditor(bounds.x1 + kTextLeft, bounds.y1 + kTextTop, placement[2], placement[3],
                          kEditorFlags, services_);
  Load(title, false);
  Insert(editor);
}

void EditWindow::Draw() {
  Window::Draw();
  DrawEncodingTag();
}

void EditWindow::DrawEncodingTag() {
  const std::string tag = EncodingTag(editor->file.fileForm.encoding);
  if (tag.empty()) return;
  const int width = static_cast<int>(tag.size()) * 8;
  if (size.x < width + 60) return;
  views::HideMouse();
  screen::OutTextShadow(bounds.x2 - 10 - width, bounds.y1 + 6, tag, colour::kBlack, 14);
  views::ShowMouse();
}

void EditWindow::AfterInsert() {
  const Notice notice = pending_;
  pending_ = Notice{};
  if (!notice.text.empty()) Tell(notice);
}

uint16_t EditWindow::Ask(const std::string& boxTitle, const std::string& text, uint16_t flags) {
  // The box reads its events through this window, which has to hang on the
  // desktop by now (the App's idle work and input bar then keep running).
  return services_.Message(*this, boxTitle, text, flags);
}

void EditWindow::Tell(const Notice& notice) {
  Ask(notice.title, notice.text, controls::mb::kOkButton);
}

bool EditWindow::Load(const std::string& name, bool tellNow) {
  const LoadResult r = LoadFile(*editor, name);
  Notice notice;
  switch (r.status) {
    case LoadStatus::kNotFound:
      return false;
    case LoadStatus::kLoaded:
      shortenedFrom = r.Shortened() ? editor->file.fileName : std::string();
      linesLeftOut = r.LinesLeftOut();
      if (r.Shortened())
        notice = {OpenTitle(), LoadNotice(editor->file.fileName, r)};
      else if (r.form.encoding == TextEncoding::kAsIs)
        notice = {OpenTitle(), AsIsNotice(editor->file.fileName)};
      break;
    case LoadStatus::kNoMemory:
    case LoadStatus::kUnreadable:
    case LoadStatus::kNotRegular:
    case LoadStatus::kBadText:
      // The window stays empty under the file's name: keep that empty text
      // from replacing the file unasked.
      shortenedFrom = name;
      linesLeftOut = true;
      notice = {OpenTitle(), OpenFailure(name, r)};
      break;
  }
  if (!notice.text.empty()) {
    if (tellNow)
      Tell(notice);
    else
      pending_ = notice;
  }
  return r.status == LoadStatus::kLoaded;
}

bool EditWindow::OpenFile(const std::string& name) {
  if (!screen::FileExists(name)) return false;
  SetTitle(name);
  const bool loaded = Load(name, true);
  if (loaded)
    SetTitle(editor->file.fileName);
  else
    editor->file.fileName = name.substr(0, screen::kMaxPath);
  DrawEncodingTag();
  editor->DrawAllRows();
  return true;
}

void EditWindow::OpenNewFile(const std::string& name) {
  SetTitle(name);
  editor->file.fileName = name.substr(0, screen::kMaxPath);
  editor->DrawAllRows();
}

void EditWindow::Reload() {
  const int line = editor->CursorPos().line;
  const std::string name = editor->file.fileName;
  if (!Load(name, true)) editor->file.fileName = name;
  SetTitle(editor->file.fileName);
  DrawEncodingTag();
  editor->GoToLine(line);
  editor->DrawAllRows();
  editor->UpdateIndicators();
}

void EditWindow::OfferReload() {
  const TextFile& file = editor->file;
  if (editor->Buffer().Modified() != 0 || file.fileName.empty() || !file.fileOrigin.stamp.exists)
    return;
  const DiskStamp now = StampOf(file.fileName);
  if (!now.exists || now == file.fileOrigin.stamp || now == declined_) return;
  declined_ = now;
  if (Ask(OpenTitle(), ReloadQuestion(file.fileName), controls::mb::kYesNoButtons) == cmd::kYes)
    Reload();
}

std::string EditWindow::SaveName() const {
  if (!editor->file.fileName.empty()) return editor->file.fileName;
  return title.empty() ? std::string(kDefaultName) : title;
}

bool EditWindow::SaveTo(const std::string& name) {
  if (!editor->file.fileName.empty() && SameFile(name, editor->file.fileName) &&
      ChangedOnDisk(*editor) &&
      Ask(SaveTitle(), ChangedOnDiskQuestion(name), controls::mb::kYesNoButtons) != cmd::kYes)
    return false;
  if (!shortenedFrom.empty() && SameFile(name, shortenedFrom) &&
      (linesLeftOut || SaveLosesLineTails(*editor)) &&
      Ask(SaveTitle(), OverwriteShortenedQuestion(name), controls::mb::kOkCancelButtons) !=
          cmd::kOk)
    return false;
  const SaveResult r = SaveAs(*editor, name);
  if (r.status == SaveStatus::kNoName) return false;
  if (!r.Saved()) {
    Tell({SaveTitle(), SaveFailure(name, r)});
    return false;
  }
  // The lines left out are gone now; what the text still holds cut is in
  // the file just written.
  linesLeftOut = false;
  shortenedFrom = editor->file.fileOrigin.AnyCut() ? editor->file.fileName : std::string();
  editor->UpdateIndicators();
  return true;
}

bool EditWindow::SaveFile() {
  if (editor->file.fileName.empty()) return services_.SaveAs(*this);
  return SaveTo(editor->file.fileName);
}

bool EditWindow::SaveFileAs(const std::string& name) {
  if (!SaveTo(name)) return false;
  SetTitle(editor->file.fileName);
  DrawEncodingTag();
  return true;
}

void EditWindow::QueryClose() {
  Window::QueryClose();
  if (views::MayClose != 1 || editor->Buffer().Modified() == 0) return;
  switch (Ask(SaveTitle(), ChangedQuestion(SaveName()), controls::mb::kYesNoButtons)) {
    case cmd::kYes:
      if (!SaveFile()) views::MayClose = 0;
      break;
    case cmd::kNo:
      break;
    default:
      views::MayClose = 0;
      break;
  }
}

}  // namespace veltrane::editor

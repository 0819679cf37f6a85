#include "debug/breakpoint_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "controls/list_viewer.h"
#include "controls/message_box.h"
#include "controls/number_line.h"
#include "controls/radio_buttons.h"
#include "debug/debugger.h"
#include "debug/whole_number.h"
#include "editor/edit_window.h"
#include "editor/text_editor.h"
#include "platform/dos_path.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "views/commands.h"
#include "views/group.h"
#include "views/keys.h"

namespace veltrane::debug {

using platform::Gb;

namespace {

constexpr uint16_t kAdd = cmd::kBreakpointAdd;
constexpr uint16_t kEdit = cmd::kBreakpointEdit;
constexpr uint16_t kDelete = cmd::kBreakpointDelete;
constexpr uint16_t kToggle = cmd::kBreakpointToggle;
constexpr int kListColumns = 50;
constexpr int kListRows = 10;
constexpr int kMaxBreakpoints = 200;

std::string Padded(std::string s, size_t width) {
  if (s.size() > width) s.resize(width);
  s.resize(width, ' ');
  return s;
}

std::string WhereTyped(const Breakpoint& b) {
  switch (b.kind) {
    case BreakKind::kLine:
      return WhereText(b);
    case BreakKind::kInterrupt:
      return std::string(SourceName(b.source));
    default:
      return b.where;
  }
}

// The files a breakpoint's name may stand for: the program's and the
// editors'.
std::vector<std::string> KnownFiles(Debugger& d) {
  std::vector<std::string> files;
  if (const LineMap* map = d.Program().Map()) files = map->Files();
  if (!d.Program().Source().empty()) files.push_back(d.Program().Source());
  views::Group& desktop = d.Desk().Desktop();
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<editor::EditWindow*>(n->view))
      if (!w->editor->file.fileName.empty()) files.push_back(w->editor->file.fileName);
  return files;
}

class BreakpointListDialog : public views::Window {
 public:
  BreakpointListDialog(Debugger& d, std::string program)
      : views::Window(controls::DialogRect(560, 250), Gb("断点"), true),
        d_(d),
        program_(std::move(program)) {
    options |= views::opt::kAligned;
    Insert(new controls::Label(controls::label::kTransparent, 16, 30,
                               Gb("位置                    条件            次数"), 0));
    list_ = new controls::ListViewer(16, 50, kListColumns, kListRows, kMaxBreakpoints,
                                     controls::list::kVerticalBar);
    Insert(list_);
    struct Place {
      int y;
      const char* label;
      uint16_t command;
    };
    static constexpr Place kButtons[] = {{50, "增加 Ins", kAdd},
                                         {80, "修改 Enter", kEdit},
                                         {110, "删除 Del", kDelete},
                                         {140, "开/关 Space", kToggle},
                                         {200, "关闭", cmd::kOk}};
    for (const Place& p : kButtons)
      Insert(new controls::Button(440, p.y, 540, p.y + 20, Gb(p.label), 0, p.command));
    Fill();
    controls::FinishDialog(*this, 2);
  }

  void HandleEvent(views::Event& e) override {
    if (e.what == views::evt::kKeyDown) {
      const uint16_t k = e.keyCode;
      const uint16_t command = k == key::kIns ? kAdd
                               : k == key::kDel ? kDelete
                               : k == key::kSpace ? kToggle
                               : k == key::kEnter && group->Current() == list_ ? kEdit
                                                                               : 0;
      if (command != 0) {
        e.what = views::evt::kCommand;
        e.command = command;
      }
    }
    if (e.what == views::evt::kCommand) {
      switch (e.command) {
        case kAdd:
        case kEdit:
        case kDelete:
        case kToggle: {
          const uint16_t c = e.command;
          ClearEvent(e);
          Act(c, e);
          return;
        }
        default:
          break;
      }
    }
    views::Window::HandleEvent(e);
  }

 private:
  void Fill() {
    list_->ClearItems();
    const std::vector<Breakpoint>& all = d_.Program().Breakpoints();
    for (size_t i = 0; i < all.size(); ++i) list_->AddItem(BreakpointLine(all[i], d_.Program().Problem(i)));
  }
  void Act(uint16_t command, views::Event& e) {
    std::vector<Breakpoint>& all = d_.Program().Breakpoints();
    const int chosen = list_->Selected();
    const size_t i = static_cast<size_t>(chosen - 1);
    const bool some = chosen >= 1 && i < all.size();
    if (command == kAdd) {
      Breakpoint b;
      b.file = program_;
      if (!EditBreakpoint(d_, b, e)) return;
      all.push_back(b);
      d_.BreakpointsChanged();
      Fill();
      list_->FocusItem(static_cast<int>(all.size()));
    } else if (command == kEdit && some) {
      Breakpoint b = all[i];
      if (!EditBreakpoint(d_, b, e)) return;
      all[i] = b;
      d_.BreakpointsChanged();
      Fill();
      list_->FocusItem(chosen);
    } else if (command == kDelete && some) {
      all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
      d_.BreakpointsChanged();
      Fill();
      list_->FocusItem(std::min(chosen, static_cast<int>(all.size())));
    } else if (command == kToggle && some) {
      all[i].enabled = !all[i].enabled;
      d_.BreakpointsChanged();
      Fill();
      list_->FocusItem(chosen);
    }
    list_->Draw();
  }

  Debugger& d_;
  std::string program_;
  controls::ListViewer* list_ = nullptr;
};

}  // namespace

std::string BreakpointLine(const Breakpoint& b, const std::string& problem) {
  std::string line = std::string(b.enabled ? "+ " : "- ") + Padded(WhereText(b), 22) + " ";
  line += Padded(problem.empty() ? b.condition : "? " + problem, 15) + " ";
  return line + std::to_string(b.hits) + "/" + std::to_string(b.pass);
}

bool ReadWhere(BreakKind kind, const std::string& where, const std::vector<std::string>& known,
               Breakpoint& b, std::string& error) {
  std::string_view w = where;
  while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
  while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
  if (w.empty()) {
    error = Gb("请给出断点的位置");
    return false;
  }
  b.kind = kind;
  if (kind == BreakKind::kInterrupt) {
    const std::optional<sim11::Source> s = SourceNamed(w);
    if (!s) {
      error = Gb("不是中断源: ") + std::string(w) + " (SCI, TOF, OC1..OC5, IC1..IC3, RTI, IRQ, XIRQ ...)";
      return false;
    }
    b.source = *s;
    return true;
  }
  if (kind != BreakKind::kLine) {
    b.where = std::string(w);
    return true;
  }
  const size_t colon = w.rfind(':');
  int line = 0;
  const std::string_view digits = colon == std::string_view::npos ? w : w.substr(colon + 1);
  if (!WholeNumber(digits, line, 10) || line < 1 || colon == std::string_view::npos ||
      colon == 0) {
    error = Gb("源程序行写作 文件名:行号, 如 PROG.ASM:12");
    return false;
  }
  const std::string name(w.substr(0, colon));
  std::string file;
  for (const std::string& k : known)
    if (platform::EqualNoCase(k, name) || platform::EqualNoCase(screen::FileNamePart(k), name))
      file = k;
  if (file.empty() && platform::Machine::Current().dos.Truename(name, file) != 0) {
    error = Gb("找不到文件: ") + name;
    return false;
  }
  b.file = file;
  b.line = line;
  return true;
}

void RunBreakpointDialog(Debugger& debugger, const std::string& program, views::Event& e) {
  debugger.Desk().DialogOwner().ExecView(
      views::Window::Create<BreakpointListDialog>(debugger, program), e);
}

bool EditBreakpoint(Debugger& debugger, Breakpoint& b, views::Event& e) {
  uint8_t kindChoice = static_cast<uint8_t>(static_cast<int>(b.kind) + 1);
  std::string where = WhereTyped(b);
  std::string condition = b.condition;
  int32_t pass = static_cast<int32_t>(b.pass);
  uint8_t enabled = b.enabled ? 1 : 0;
  views::Window& app = debugger.Desk().DialogOwner();
  for (;;) {
    auto* d = views::Window::Create<views::Window>(controls::DialogRect(440, 270), Gb("断点"), true);
    auto* kind = new controls::RadioButtons(16, 40, 176, 200, Gb("类型:"), kindChoice);
    for (const char* k : {"源程序行", "地址", "读", "写", "改变", "中断入口"}) kind->AddRadioButton(Gb(k));
    d->Insert(kind);
    d->Insert(new controls::Label(controls::label::kTransparent, 192, 40, Gb("位置:"), 4));
    d->Insert(new controls::InputLine(192, 60, where, 28, controls::line::kSunken));
    d->Insert(new controls::Label(controls::label::kTransparent, 192, 90, Gb("条件:"), 4));
    d->Insert(new controls::InputLine(192, 110, condition, 28, controls::line::kSunken));
    d->Insert(new controls::Label(controls::label::kTransparent, 192, 140, Gb("跳过次数:"), 4));
    auto* passLine = new controls::NumberLine(192, 160, pass, 10, controls::line::kSunken);
    passLine->SetRange(Gb("跳过次数"), 0, 1000000);
    d->Insert(passLine);
    auto* on = new controls::CheckBoxes(192, 190, 420, 212, "");
    on->AddCheckBox(Gb("允许"), enabled);
    d->Insert(on);
    d->Insert(new controls::Button(120, 232, 200, 252, Gb("确定"), controls::key::kAltO, cmd::kOk));
    d->Insert(new controls::Button(240, 232, 320, 252, Gb("放弃"), controls::key::kAltC, cmd::kCancel));
    controls::FinishDialog(*d, 1);
    const bool ok = app.ExecDialog(d, e);
    e.what = views::evt::kNothing;
    e.infoPtr = nullptr;
    if (!ok) return false;
    Breakpoint edited = b;
    std::string error;
    const BreakKind k = static_cast<BreakKind>(std::clamp<int>(kindChoice, 1, 6) - 1);
    if (ReadWhere(k, where, KnownFiles(debugger), edited, error)) {
      edited.condition = condition;
      if (!condition.empty()) {
        std::string why;
        if (!Condition::Parse(condition, debugger.Program().Symbols(), why))
          error = Gb("条件: ") + why;
      }
    }
    if (error.empty()) {
      edited.pass = static_cast<uint32_t>(std::max<int32_t>(pass, 0));
      edited.enabled = enabled != 0;
      edited.hits = 0;
      b = edited;
      return true;
    }
    app.ExecView(views::Window::Create<controls::MessageBox>(Gb("断点"), error,
                                                             controls::mb::kOkButton),
                 e);
    e.what = views::evt::kNothing;
  }
}

}  // namespace veltrane::debug

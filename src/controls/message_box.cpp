#include "controls/message_box.h"

#include <algorithm>

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/message_icons.h"
#include "platform/gb2312_codec.h"
#include "screen/graphics_kernel.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace {

constexpr int kMinTextWidth = 100;
constexpr int kMinWidth = 200;
constexpr int kIconColumn = 30;
constexpr int kTextTop = 35;
constexpr int kLineHeight = 20;
constexpr int kIconLeft = 15;

}  // namespace

struct MessageBox::Layout {
  std::array<std::string, kMaxLines> lines;
  std::array<uint8_t, kMaxLines> centred{};
  int lastLine = 0;
  int textWidth = kMinTextWidth;
  int width = 0;
  int height = 0;
};

MessageBox::Layout MessageBox::Split(const std::string& text, uint16_t flags) {
  Layout l;
  for (const char ch : text) {
    const auto b = static_cast<uint8_t>(ch);
    if (b == kCentreMark) {
      l.centred[static_cast<size_t>(l.lastLine)] = 1;
    } else if (b == kNewLine) {
      // Callers pass at most six lines; anything after the sixth is dropped
      // rather than written past the box.
      if (l.lastLine == kMaxLines - 1) break;
      ++l.lastLine;
    } else {
      std::string& line = l.lines[static_cast<size_t>(l.lastLine)];
      if (line.size() < kLineBytes) line.push_back(ch);
    }
  }
  for (int i = 0; i <= l.lastLine; ++i)
    l.textWidth =
        std::max(l.textWidth, 8 * static_cast<int>(l.lines[static_cast<size_t>(i)].size()));
  const bool withIcon = (flags & mb::kIconMask) != 0;
  l.width = std::max(kMinWidth, l.textWidth + 60 + (withIcon ? kIconColumn : 0));
  l.height = kLineHeight * l.lastLine + 100 - ((flags & mb::kButtonMask) == 0 ? 20 : 0);
  return l;
}

MessageBox::MessageBox(const std::string& title, const std::string& text, uint16_t flags_)
    : MessageBox(Split(text, flags_), title, flags_) {}

MessageBox::MessageBox(const Layout& l, const std::string& title, uint16_t flags_)
    : Window(DialogRect(l.width, l.height), title, true),
      flags(flags_),
      lines(l.lines),
      centred(l.centred),
      textWidth(static_cast<int16_t>(l.textWidth)),
      lastLine(static_cast<int16_t>(l.lastLine)),
      hasIcon((flags_ & mb::kIconMask) != 0 ? 1 : 0) {
  if (flags & mb::kInformationIcon)
    icon = InformationIcon();
  else if (flags & mb::kQuestionIcon)
    icon = QuestionIcon();
  InsertButtons();
  FinishDialog(*this);
}

void MessageBox::InsertButtons() {
  using platform::Gb;
  const int w = size.x / 2;
  const int top = size.y - 40;
  const int bottom = size.y - 19;
  switch (flags & mb::kButtonMask) {
    case mb::kOkButton:
      Insert(new Button(w - 25, top, w + 25, bottom, Gb("确定"), key::kEnter, cmd::kOk));
      break;
    case mb::kOkCancelButtons:
      Insert(new Button(w - 70, top, w - 10, bottom, Gb("确定~O~"), key::kAltO, cmd::kOk));
      Insert(new Button(w + 10, top, w + 70, bottom, Gb("取消~C~"), key::kAltC, cmd::kCancel));
      break;
    case mb::kStopButton:
      Insert(new Button(w - 25, top, w + 25, bottom, Gb("中止"), 0, cmd::kCancel));
      break;
    case mb::kYesNoButtons:
      Insert(new Button(w - 60, top, w - 10, bottom, Gb("是~Y~"), key::kAltY, cmd::kYes));
      Insert(new Button(w + 10, top, w + 60, bottom, Gb("否~N~"), key::kAltN, cmd::kNo));
      break;
    default:
      break;
  }
}

void MessageBox::Draw() {
  views::HideMouse();
  Window::Draw();
  views::HideMouse();  // the frame's drawing showed the pointer again
  const int x1 = bounds.x1, y1 = bounds.y1;
  if (hasIcon && icon != nullptr)
    screen::kernel::PutImage(x1 + kIconLeft, y1 + kTextTop, icon, screen::kernel::kCopyPut);
  const int a = hasIcon ? kIconColumn : 0;
  for (int i = 0; i <= lastLine; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const int y = y1 + kTextTop + kLineHeight * i;
    const int x = centred[static_cast<size_t>(i)]
                      ? x1 + a + (size.x - a) / 2 - 4 * static_cast<int>(line.size())
                      : x1 + a + 30;
    screen::OutText(x, y, line, 0);
  }
  views::ShowMouse();
}

std::string FitBoxLine(const std::string& text, bool keepEnd) {
  constexpr size_t kWidth = MessageBox::kLineBytes;
  static const std::string kCut = "...";
  if (text.size() <= kWidth) return text;
  const size_t keep = kWidth - kCut.size();
  if (!keepEnd) return screen::CutToWholeCharacters(text, keep) + kCut;
  size_t start = text.size() - keep;
  if (screen::InsideGbCharacter(text, start)) ++start;
  return kCut + text.substr(start);
}

uint16_t RunMessageBox(views::View* caller, const std::string& title, const std::string& text,
                       uint16_t flags, views::Event& e) {
  return RunOwned(caller, views::Window::Create<MessageBox>(title, text, flags), e);
}

StatusBox::StatusBox(const std::string& title, const std::string& text, uint16_t buttons)
    : MessageBox(title, text, buttons) {
  for (views::Group::Node* n = group->first; n != nullptr; n = n->next)
    if (auto* b = dynamic_cast<Button*>(n->view); b != nullptr && b->command == cmd::kCancel)
      stopButton_ = b;
}

bool StatusBox::StopPressed() {
  if (stopButton_ == nullptr) return false;
  const platform::MouseState m = views::PeekMouse();
  const bool down = (m.buttons & 0x01) != 0;
  const bool pressed =
      down && !leftDown_ && views::RectContains(views::Point{m.x, m.y}, stopButton_->bounds);
  leftDown_ = down;
  return pressed;
}

StatusBox* ShowStatusBox(const std::string& title, const std::string& text, uint16_t buttons) {
  auto* box = views::Window::Create<StatusBox>(title, text, buttons);
  box->Draw();
  return box;
}

void CloseStatusBox(StatusBox*& box) {
  if (box == nullptr) return;
  views::HideMouse();
  delete box;
  views::ShowMouse();
  box = nullptr;
}

}  // namespace veltrane::controls

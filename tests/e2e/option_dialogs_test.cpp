// The settings dialogs reached from the Option and File menus, run in the
// real program: what each one shows when it opens, how its controls answer
// the keyboard and the mouse, and what a later opening shows after OK or
// Cancel (the settings live in memory for the run, so every case changes,
// ends the dialog and reopens it within one script). Each screenshot is
// compared with the same dialog built on a reference machine from a
// settings record holding the values the program should have kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/ascii_code_dialog.h"
#include "comm/com_port_dialog.h"
#include "comm/comm_protocol_dialog.h"
#include "comm/comm_settings.h"
#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/colour_dialog.h"
#include "controls/colour_palette.h"
#include "controls/label.h"
#include "controls/list_viewer.h"
#include "controls/message_box.h"
#include "controls/number_line.h"
#include "controls/radio_buttons.h"
#include "e2e/menu_keys.h"
#include "e2e/reference_screen.h"
#include "e2e/session.h"
#include "editor/editor_colour_dialog.h"
#include "editor/editor_options_dialog.h"
#include "editor/editor_settings.h"
#include "platform/gb2312_codec.h"
#include "print/printer_settings.h"
#include "print/printer_setup_dialog.h"
#include "screen/drawing.h"
#include "screen/text_output.h"

namespace veltrane::e2e {
namespace {

using platform::Gb;
using platform::host::RgbImage;
constexpr uint32_t kBlue = 0x0000AA, kGrey = 0xAAAAAA, kLightBlue = 0x5555FF, kWhite = 0xFFFFFF,
                   kYellow = 0xFFFF55;

std::string Shot(int n) { return "screenshot shot" + std::to_string(n) + ".png\n"; }

// A click at the middle of a view, the pointer parked again afterwards so
// that it is in no screenshot.
std::string ClickOn(const views::Rect& r) {
  return "click " + std::to_string((r.x1 + r.x2) / 2) + " " + std::to_string((r.y1 + r.y2) / 2) +
         "\nmove 0 300\n";
}

views::Rect WithShadow(const views::Rect& r) {
  return {r.x1, r.y1, static_cast<int16_t>(r.x2 + views::Window::kShadowWidth),
          static_cast<int16_t>(r.y2 + views::Window::kShadowWidth)};
}

// The n-th member (0-based, in insertion order) of type T of a dialog.
template <typename T>
T* NthOf(const views::Window& w, int n) {
  for (views::Group::Node* node = w.group->first; node != nullptr; node = node->next)
    if (auto* v = dynamic_cast<T*>(node->view); v != nullptr && n-- == 0) return v;
  return nullptr;
}

// Pixels of `r` that are not `rgb`.
int PixelsOtherThan(const RgbImage& img, const views::Rect& r, uint32_t rgb) {
  int n = 0;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) n += img.Pixel(x, y) != rgb ? 1 : 0;
  return n;
}

class OptionDialogs : public ::testing::Test {
 protected:
  // Draws the dialog over the desktop as its modal loop shows it: drawn,
  // then its current control (or `focus`) given the focus; `after` adds
  // what happened since. Returns the screen; the dialog is disposed.
  RgbImage Drawn(views::Window* dialog, const std::function<void(views::Window&)>& after = {},
                 views::View* focus = nullptr) {
    std::unique_ptr<views::Window> owned(dialog);
    screen::FillBox(0, 0, 639, 479, 7);
    screen::OutTextShadow(30, 50, "Veltrane Ver 1.0", 0, 15);
    dialog->Draw();
    if (focus == nullptr) focus = dialog->group->Current();
    if (focus != nullptr) focus->ToggleFocus();
    if (after) after(*dialog);
    return ref.Shot();
  }

  // The region of a dialog (its shadow included) in `shot` against the
  // reference drawing of the same dialog.
  std::optional<std::string> DialogDiffers(const RgbImage& shot, views::Window* dialog) {
    const views::Rect area = WithShadow(dialog->bounds);
    return RegionDiffers(shot, Drawn(dialog), area);
  }

  // The range-error box the program shows for a refused number, drawn with
  // its button focused; only the box itself is compared (its shadow falls
  // on the dialog below).
  std::optional<std::string> RangeBoxDiffers(const RgbImage& shot, const std::string& text) {
    auto* box = views::Window::Create<controls::MessageBox>(Gb("范围错误"), text, 0x81);
    const views::Rect area = box->bounds;
    return RegionDiffers(shot, Drawn(box), area);
  }

  ReferenceScreen ref;
};

// ---- Option > Setup COM Port ----

comm::PortSettings Port(int32_t baud, uint8_t port, uint8_t dataBits, uint8_t parity) {
  comm::PortSettings p;
  p.baudSetting = baud;
  p.portChoice = port;
  p.dataBitsChoice = dataBits;
  p.parityChoice = parity;
  p.stopBitsChoice = 1;
  p.rxBufferSetting = 40000;
  p.txBufferSetting = 1000;
  return p;
}

// COM3, 8 data bits, 1 stop bit, 9600 baud, rings of 40000 and 1000, no parity.
const comm::PortSettings kDefaultPort = Port(9600, 3, 4, 1);

struct ComPortRecord {
  comm::PortSettings port;
  comm::LineSettings line;
  comm::ComPortDialog* Make() { return views::Window::Create<comm::ComPortDialog>(port, line); }
};

TEST_F(OptionDialogs, ComPortOpensWithTheDefaultsAndTakesARateAndParityFromTheMouseAndTheList) {
  ComPortRecord layout{kDefaultPort, {}};
  std::unique_ptr<comm::ComPortDialog> probe(layout.Make());
  auto* parity = NthOf<controls::RadioButtons>(*probe, 3);
  auto* ok = NthOf<controls::Button>(*probe, 0);
  ASSERT_TRUE(parity && ok);
  const views::Rect even = parity->Item(3)->bounds;
  const views::Rect okRect = ok->bounds;
  const views::Point at{probe->bounds.x1, probe->bounds.y1};
  probe.reset();

  const std::string script = kOpenComPort + Shot(0) +
                             // The baud field, and its list opened.
                             "key Tab Tab Tab Down\n" + Shot(1) +
                             // Down to 19200, taken with Enter.
                             "key Down Down Down Down Down Down Down\n" + Shot(2) + "key Enter\n" +
                             ClickOn(even) + ClickOn(okRect) + kReopenOption + Shot(3) +
                             "key Esc\n";
  Session s(script, 4);
  ASSERT_TRUE(s.Complete(4)) << s.result.err;

  ComPortRecord defaults{kDefaultPort, {}};
  EXPECT_EQ(DialogDiffers(s.shots[0], defaults.Make()), std::nullopt);

  // The open list hangs under the baud field: four rows of the twelve
  // rates, the first selected (white on blue) in the text area at (80, 133).
  const views::Rect textArea{static_cast<int16_t>(at.x + 80), static_cast<int16_t>(at.y + 133),
                             static_cast<int16_t>(at.x + 80 + 10 * 8 - 1),
                             static_cast<int16_t>(at.y + 133 + 4 * 16 - 1)};
  const auto selected = BoundsOfColour(s.shots[1], kBlue, textArea);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->x1, textArea.x1);
  EXPECT_EQ(selected->x2, textArea.x2);
  EXPECT_EQ(selected->y1, textArea.y1);
  EXPECT_EQ(selected->y2 - selected->y1 + 1, 16);
  auto openList = [&](const RgbImage& shot, int item) {
    ComPortRecord d{kDefaultPort, {}};
    comm::ComPortDialog* dialog = d.Make();
    auto* baud = NthOf<controls::NumberLine>(*dialog, 0);
    auto* list = NthOf<controls::ListViewer>(*dialog, 0);
    EXPECT_EQ(list->count, 12);
    const views::Rect box{
        static_cast<int16_t>(list->rect.x1 - 2), static_cast<int16_t>(list->rect.y1 - 2),
        static_cast<int16_t>(list->rect.x2 + 1), static_cast<int16_t>(list->rect.y2 + 1)};
    const RgbImage expected = Drawn(
        dialog,
        [&](views::Window&) {
          list->FocusItem(item);
          list->open = 1;
          list->Draw();
        },
        baud);
    return RegionDiffers(shot, expected, box);
  };
  EXPECT_EQ(openList(s.shots[1], 1), std::nullopt);
  // Seven lines down: scrolled so that 19200 (the eighth) is on the last row.
  EXPECT_EQ(openList(s.shots[2], 8), std::nullopt);
  const auto scrolled = BoundsOfColour(s.shots[2], kBlue, textArea);
  ASSERT_TRUE(scrolled);
  EXPECT_EQ(scrolled->y1, textArea.y1 + 3 * 16);

  // Enter took 19200 into the field; a click chose "偶校验" and OK stored
  // both. The line parity derived from the choice ('E') is shown only by a
  // running transfer, on the status line; the reopened dialog with
  // "偶校验" chosen is what shows here that it was kept.
  ComPortRecord kept{Port(19200, 3, 4, 3), {}};
  EXPECT_EQ(DialogDiffers(s.shots[3], kept.Make()), std::nullopt);
}

TEST_F(OptionDialogs, ComPortRefusesABaudRateOutOfRangeAndStoresTheRest) {
  // Tab Up: 7 data bits; Tab Tab: the baud field, whose first key replaces
  // the selected 9600; Enter there ends the dialog with OK.
  Session s(kOpenComPort + "key Tab Up Tab Tab\ntype \"50\"\n" + Shot(0) + "key Enter\n" + Shot(1) +
                "key Enter\n" + kReopenOption + Shot(2) + "key Esc\n",
            3);
  ASSERT_TRUE(s.Complete(3)) << s.result.err;

  // The field holds "50" alone, no longer selected, the cursor after it.
  ComPortRecord typed{Port(50, 3, 3, 1), {}};
  comm::ComPortDialog* dialog = typed.Make();
  auto* baud = NthOf<controls::NumberLine>(*dialog, 0);
  const views::Rect field{
      static_cast<int16_t>(baud->bounds.x1 - 2), static_cast<int16_t>(baud->bounds.y1 - 2),
      static_cast<int16_t>(baud->bounds.x2 + 2), static_cast<int16_t>(baud->bounds.y2 + 2)};
  baud->selectAll = 0;
  EXPECT_EQ(RegionDiffers(s.shots[0], Drawn(dialog, {}, baud), field), std::nullopt);

  EXPECT_EQ(RangeBoxDiffers(s.shots[1], Gb("波特率的范围应在:\r100,115200之间!")), std::nullopt);
  // The rate kept its old value; the data bits were stored as usual.
  ComPortRecord kept{Port(9600, 3, 3, 1), {}};
  EXPECT_EQ(DialogDiffers(s.shots[2], kept.Make()), std::nullopt);
}

TEST_F(OptionDialogs, ComPortCancelKeepsEverything) {
  ComPortRecord layout{kDefaultPort, {}};
  std::unique_ptr<comm::ComPortDialog> probe(layout.Make());
  const views::Rect odd = NthOf<controls::RadioButtons>(*probe, 3)->Item(2)->bounds;
  probe.reset();

  // COM1, the list run to its end and left with Esc, 1200 typed, "奇校验"
  // clicked, then Esc.
  Session s(kOpenComPort +
                "key Up Up Tab Tab Tab Down\n"
                "key Down Down Down Down Down Down Down Down Down Down Down Down Down Down\n" +
                Shot(0) + "key Esc\ntype \"1200\"\n" + ClickOn(odd) + "key Esc\n" + kReopenOption +
                Shot(1) + "key Esc\n",
            2);
  ASSERT_TRUE(s.Complete(2)) << s.result.err;

  // The twelfth rate is the last: fourteen Downs stop on 115200.
  ComPortRecord d{kDefaultPort, {}};
  comm::ComPortDialog* dialog = d.Make();
  auto* list = NthOf<controls::ListViewer>(*dialog, 0);
  EXPECT_EQ(list->GetItem(12), "115200");
  const views::Rect box{
      static_cast<int16_t>(list->rect.x1 - 2), static_cast<int16_t>(list->rect.y1 - 2),
      static_cast<int16_t>(list->rect.x2 + 1), static_cast<int16_t>(list->rect.y2 + 1)};
  const RgbImage atEnd = Drawn(
      dialog,
      [&](views::Window&) {
        list->FocusItem(12);
        list->open = 1;
        list->Draw();
      },
      NthOf<controls::NumberLine>(*dialog, 0));
  EXPECT_EQ(RegionDiffers(s.shots[0], atEnd, box), std::nullopt);

  ComPortRecord defaults{kDefaultPort, {}};
  EXPECT_EQ(DialogDiffers(s.shots[1], defaults.Make()), std::nullopt);
}

// ---- Option > Setup Editer Color ----

editor::EditorSettings Colours(uint8_t normal, uint8_t block, uint8_t cursor) {
  editor::EditorSettings e;
  e.normalColour = normal;
  e.blockColour = block;
  e.cursorColour = cursor;
  return e;
}

// Yellow on light blue, blue on white, red.
const editor::EditorSettings kDefaultColours = Colours(0x9E, 0xF1, 0x04);

struct ColourRecord {
  editor::EditorSettings s;
  int item = 1;  // the list's selected name
  controls::ColourDialog* Make() {
    controls::ColourDialog* d = editor::MakeEditorColourDialog(s);
    d->list->FocusItem(item);
    d->ChooseItem(item);
    return d;
  }
};

TEST_F(OptionDialogs, ColourPalettesFollowTheMaskAndCancelKeepsTheColours) {
  ColourRecord layout{kDefaultColours};
  std::unique_ptr<controls::ColourDialog> probe(layout.Make());
  const views::Rect background = probe->background->bounds;
  const views::Rect sample = probe->sample->bounds;
  const int cellW = probe->foreground->cellW, cellH = probe->foreground->cellH;
  const views::Rect black{probe->foreground->bounds.x1, probe->foreground->bounds.y1,
                          static_cast<int16_t>(probe->foreground->bounds.x1 + cellW - 1),
                          static_cast<int16_t>(probe->foreground->bounds.y1 + cellH - 1)};
  probe.reset();

  // The cursor colour, the block colour, back to the text colour; a click
  // on black in the foreground palette and Left from there; Esc; reopened.
  Session s(kOpenEditorColours + "key Down Down\n" + Shot(0) + "key Up\n" + Shot(1) + "key Up\n" +
                ClickOn(black) + "key Left\n" + Shot(2) + "key Esc\n" + kReopenOption + Shot(3) +
                "key Esc\n",
            4);
  ASSERT_TRUE(s.Complete(4)) << s.result.err;

  // "光标颜色" has only a foreground: a grey area where the background
  // palette was.
  EXPECT_EQ(PixelsOtherThan(s.shots[0], background, kGrey), 0);
  ColourRecord cursor{kDefaultColours, 3};
  EXPECT_EQ(DialogDiffers(s.shots[0], cursor.Make()), std::nullopt);
  // "选择文字颜色" may take both halves: the palette is back.
  EXPECT_NE(PixelsOtherThan(s.shots[1], background, kGrey), 0);
  ColourRecord block{kDefaultColours, 2};
  EXPECT_EQ(DialogDiffers(s.shots[1], block.Make()), std::nullopt);

  // Left on colour 0 wrapped to 15: white on the text colour's light blue,
  // and no yellow left in the sample.
  EXPECT_TRUE(BoundsOfColour(s.shots[2], kWhite, sample));
  EXPECT_TRUE(BoundsOfColour(s.shots[2], kLightBlue, sample));
  EXPECT_FALSE(BoundsOfColour(s.shots[2], kYellow, sample));
  ColourRecord white{Colours(0x9F, 0xF1, 0x04)};
  controls::ColourDialog* changed = white.Make();
  const views::Rect area = WithShadow(changed->bounds);
  // The click left the focus on the foreground palette.
  EXPECT_EQ(RegionDiffers(s.shots[2], Drawn(changed, {}, changed->foreground), area), std::nullopt);

  // Cancelled: the reopened dialog shows the colours it started with.
  ColourRecord defaults{kDefaultColours};
  EXPECT_EQ(DialogDiffers(s.shots[3], defaults.Make()), std::nullopt);
}

TEST_F(OptionDialogs, ColourOkStoresTheChosenCursorColour) {
  ColourRecord layout{kDefaultColours, 3};
  std::unique_ptr<controls::ColourDialog> probe(layout.Make());
  const controls::ColourPalette& fg = *probe->foreground;
  // Colour 2 (green): the third cell of the top row.
  const views::Rect green{static_cast<int16_t>(fg.bounds.x1 + 2 * fg.cellW), fg.bounds.y1,
                          static_cast<int16_t>(fg.bounds.x1 + 3 * fg.cellW - 1),
                          static_cast<int16_t>(fg.bounds.y1 + fg.cellH - 1)};
  const views::Rect ok = NthOf<controls::Button>(*probe, 0)->bounds;
  probe.reset();

  Session s(kOpenEditorColours + "key Down Down\n" + ClickOn(green) + ClickOn(ok) + kReopenOption +
                "key Down Down\n" + Shot(0) + "key Esc\n",
            1);
  ASSERT_TRUE(s.Complete(1)) << s.result.err;
  ColourRecord kept{Colours(0x9E, 0xF1, 0x02), 3};
  EXPECT_EQ(DialogDiffers(s.shots[0], kept.Make()), std::nullopt);
}

// ---- Option > Setup Editer Environment ----

editor::EditorSettings Switches(uint8_t backup, uint8_t indent, uint8_t trailing, uint8_t marks,
                                uint8_t tabs) {
  editor::EditorSettings e;
  e.createBackup = backup;
  e.autoIndent = indent;
  e.deleteTrailingSpaces = trailing;
  e.showEolMarks = marks;
  e.generateTabs = tabs;
  return e;
}

struct SwitchRecord {
  editor::EditorSettings s;
  views::Window* Make() { return editor::MakeEditorOptionsDialog(s); }
};

TEST_F(OptionDialogs, EditorSwitchesToggledBySpaceAndMouseAreStoredOnOk) {
  SwitchRecord layout{Switches(1, 1, 1, 0, 1)};
  std::unique_ptr<views::Window> probe(layout.Make());
  const views::Rect tabs = NthOf<controls::CheckBoxes>(*probe, 0)->Item(5)->bounds;
  probe.reset();

  // Space on "创建后备文件", Down to "显示行尾标志" and Space, a click on
  // "生成制表符", Enter for OK.
  Session s(kOpenEditorOptions + "key Space Down Down Down Space\n" + ClickOn(tabs) +
                "key Enter\n" + kReopenOption + Shot(0) + "key Esc\n",
            1);
  ASSERT_TRUE(s.Complete(1)) << s.result.err;
  SwitchRecord kept{Switches(0, 1, 1, 1, 0)};
  EXPECT_EQ(DialogDiffers(s.shots[0], kept.Make()), std::nullopt);
}

TEST_F(OptionDialogs, EditorSwitchesShowTheirDefaultsAndCancelKeepsThem) {
  SwitchRecord layout{Switches(1, 1, 1, 0, 1)};
  std::unique_ptr<views::Window> probe(layout.Make());
  const views::Rect cancel = NthOf<controls::Button>(*probe, 1)->bounds;
  const views::Rect marks = NthOf<controls::CheckBoxes>(*probe, 0)->Item(4)->bounds;
  probe.reset();

  Session s(kOpenEditorOptions + Shot(0) + "key Space Down Space\n" + ClickOn(marks) +
                ClickOn(cancel) + kReopenOption + Shot(1) + "key Esc\n",
            2);
  ASSERT_TRUE(s.Complete(2)) << s.result.err;
  // Backup, indent, trailing spaces and TABs on; the line-end marks off.
  SwitchRecord defaults{Switches(1, 1, 1, 0, 1)};
  EXPECT_EQ(DialogDiffers(s.shots[0], defaults.Make()), std::nullopt);
  SwitchRecord again{Switches(1, 1, 1, 0, 1)};
  EXPECT_EQ(DialogDiffers(s.shots[1], again.Make()), std::nullopt);
}

// ---- File > Printer setup... ----

print::PrinterSettings Printer(const std::string& linesPerPage) {
  print::PrinterSettings p;
  p.printerType = static_cast<uint8_t>(print::PrinterType::kPlainText);
  p.linesPerPageText = linesPerPage;
  p.tabWidthText = "8";
  p.toFile = 0;
  p.outFileName.clear();
  return p;
}

struct PrinterRecord {
  print::PrinterSettings s;
  print::PrinterSetupDialog* Make() { return views::Window::Create<print::PrinterSetupDialog>(s); }
};

TEST_F(OptionDialogs, PrinterSetupRefusesFiveLinesPerPage) {
  // Tab: the lines-per-page field; "5" replaces the selected 55; Enter is OK.
  Session s(kOpenPrinterSetup + Shot(0) + "key Tab\ntype \"5\"\nkey Enter\n" + Shot(1) +
                "key Enter\n" + kReopenFile + Shot(2) + "key Esc\n",
            3);
  ASSERT_TRUE(s.Complete(3)) << s.result.err;
  PrinterRecord defaults{Printer("55")};
  EXPECT_EQ(DialogDiffers(s.shots[0], defaults.Make()), std::nullopt);
  EXPECT_EQ(RangeBoxDiffers(s.shots[1], Gb("每页行数的范围应在:\r10,100之间!")), std::nullopt);
  PrinterRecord kept{Printer("55")};
  EXPECT_EQ(DialogDiffers(s.shots[2], kept.Make()), std::nullopt);
}

TEST_F(OptionDialogs, PrinterSetupStoresSixtyLinesAndCancelKeepsThem) {
  Session s(kOpenPrinterSetup + "key Tab\ntype \"60\"\nkey Enter\n" + kReopenFile + Shot(0) +
                "key Tab\ntype \"70\"\nkey Esc\n" + kReopenFile + Shot(1) + "key Esc\n",
            2);
  ASSERT_TRUE(s.Complete(2)) << s.result.err;
  // The page length itself is used only when a file prints; the dialog's
  // text is what the screen shows of it.
  PrinterRecord kept{Printer("60")};
  EXPECT_EQ(DialogDiffers(s.shots[0], kept.Make()), std::nullopt);
  PrinterRecord still{Printer("60")};
  EXPECT_EQ(DialogDiffers(s.shots[1], still.Make()), std::nullopt);
}

// ---- Option > Setup Comm Potocal and Setup Ascii Code ----

struct SwitchDialogCase {
  const char* name;
  std::string open;
  std::string secondChange;  // keys that toggle a second switch
  // The dialog with only the first switch of its first group on.
  views::Window* (*firstOn)();
};

views::Window* ProtocolFirstOn() {
  static comm::ProtocolSettings s;
  s = comm::ProtocolSettings{};
  s.waitForAnswer = 1;
  return comm::MakeCommProtocolDialog(s);
}

views::Window* AsciiFirstOn() {
  static comm::AsciiSettings s;
  s = comm::AsciiSettings{};
  s.sendLineEnds = 1;
  return comm::MakeAsciiCodeDialog(s);
}

TEST_F(OptionDialogs, CommSwitchesAreStoredOnOkAndKeptOnCancel) {
  const SwitchDialogCase cases[] = {
      {"protocol", kOpenCommProtocol, "key Down Space\n", ProtocolFirstOn},
      {"ascii", kOpenAsciiCode, "key Tab Space\n", AsciiFirstOn},
  };
  for (const auto& c : cases) {
    // Space ticks the first switch, Enter is OK; reopened, another switch
    // is ticked and the dialog cancelled; reopened again.
    Session s(c.open + "key Space Enter\n" + kReopenOption + Shot(0) + c.secondChange +
                  "key Esc\n" + kReopenOption + Shot(1) + "key Esc\n",
              2);
    ASSERT_TRUE(s.Complete(2)) << c.name << ": " << s.result.err;
    EXPECT_EQ(DialogDiffers(s.shots[0], c.firstOn()), std::nullopt) << c.name;
    EXPECT_EQ(DialogDiffers(s.shots[1], c.firstOn()), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace veltrane::e2e

#include "app/ide_commands.h"

#include "app/app.h"
#include "app/assemble_command.h"
#include "app/error_window.h"
#include "app/file_commands.h"
#include "app/help_commands.h"
#include "app/message_navigation.h"
#include "app/program_commands.h"
#include "app/settings_file.h"
#include "app/text_rescue.h"
#include "comm/ascii_code_dialog.h"
#include "comm/bootstrap_dialog.h"
#include "comm/bootstrap_window.h"
#include "comm/com_port_dialog.h"
#include "comm/comm_protocol_dialog.h"
#include "comm/receive_window.h"
#include "comm/s19_image.h"
#include "comm/send_string_dialog.h"
#include "comm/send_window.h"
#include "comm/terminal_window.h"
#include "comm/text_send_dialog.h"
#include "controls/change_dir_dialog.h"
#include "controls/message_box.h"
#include "debug/sim_serial_line.h"
#include "editor/edit_window.h"
#include "editor/editor_colour_dialog.h"
#include "editor/editor_options_dialog.h"
#include "editor/file_messages.h"
#include "editor/goto_line_dialog.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "print/print_dialog.h"
#include "print/printer_setup_dialog.h"
#include "screen/file_names.h"
#include "screen/strings.h"
#include "tools/calculator.h"
#include "views/commands.h"
#include "views/shared_state.h"

namespace veltrane::app {

namespace {

// A settings dialog that ended with OK leaves its settings for the next run.
void KeepSettingsAfterOk(const views::Event& e) {
  if (e.what == views::evt::kCommand && e.command == cmd::kOk) SaveSettingsAfterOk();
}

}  // namespace

bool SaveAs(App& app, editor::EditWindow& w, views::Event& e) {
  std::string name;
  if (!AskFileName(app, name, "Save as", "*.ASM")) return false;
  if (FileExists(name) &&
      !app.ExecDialog(views::Window::Create<controls::MessageBox>(
                          "Wanning", "File " + name + " already exist,\rover write it?",
                          controls::mb::kOkCancelButtons),
                      e))
    return false;
  return w.SaveFileAs(name);
}

std::string AboutText() {
  return "\x03Veltrane\r"
         "\x03"
         "Development bench for single-chip microcontrollers\r"
         "\x03"
         "Corvale\r"
         "\x03"
         "All rights reserved.";
}

std::string InformationText(uint32_t largestFreeBytes, uint32_t totalFreeBytes) {
  return "Max Block Conventional Memory  :" +
         screen::IntToStr(static_cast<int32_t>(largestFreeBytes / 1024)) + "K\r" +
         "Free Conventional Memory       :" +
         screen::IntToStr(static_cast<int32_t>(totalFreeBytes / 1024)) + "K";
}

std::string MissingDirText(const std::string& typed) {
  return platform::Gb("目录不存在: ") + typed;
}

bool HandleIdeCommand(App& app, views::Event& e) {
  views::Group& desktop = app.Desktop();
  switch (e.command) {
    case cmd::kNew:
      desktop.InsertAndShow(
          editor::EditWindow::Make(app.Services(), DefaultEditorPlacement, "NONAME.ASM"));
      return true;
    case cmd::kOpen: {
      std::string name;
      if (AskFileName(app, name, "Open", "*.ASM")) OpenFileWindow(app, name, e);
      return true;
    }
    case cmd::kSaveAs:
      if (auto* w = CurrentEditWindow(desktop)) SaveAs(app, *w, e);
      return true;
    case cmd::kGoToLine:
      if (auto* w = CurrentEditWindow(desktop)) {
        int16_t line = 1;
        if (editor::RunGoToLineDialog(app, line, e)) views::Message(w, cmd::kGoToLineNumber, &line);
      }
      return true;
    case cmd::kChangeDir: {
      std::string typed;
      if (controls::AskDirectory(desktop, typed) && !controls::EnterDirectory(typed))
        ShowBox(app, "Change dir", MissingDirText(typed), controls::mb::kOkButton, e);
      return true;
    }
    case cmd::kDosShell:
      DosShell(app);
      return true;
    case cmd::kAssemble: {
      // From an editor window, or from the error window for its program.
      const bool fromErrors =
          desktop.HasWindows() && desktop.Current() == FindErrorWindow(desktop);
      if (CurrentEditWindow(desktop) == nullptr && !fromErrors) return true;
      const std::string dir = screen::ProgramDir();
      if (!AssemblerPresent(dir)) {
        ShowBox(app, "Assemble", AssemblerMissingText(dir), controls::mb::kOkButton, e);
        return true;
      }
      const std::string source = AssemblySource(desktop);
      if (!source.empty()) AssembleFile(app, source);
      return true;
    }
    case cmd::kNextError:
      StepMessage(desktop, 1);
      return true;
    case cmd::kPrevError:
      StepMessage(desktop, -1);
      return true;
    case cmd::kSave:
      if (auto* w = CurrentEditWindow(desktop)) w->SaveFile();
      return true;
    case cmd::kCloseAll:
      if (desktop.HasWindows()) {
        desktop.CloseAll();
        app.Draw();
      }
      return true;
    case cmd::kRefreshDisplay:
      app.Draw();
      return true;
    case cmd::kHelpIndex:
      HelpIndex(app, e);
      return true;
    case cmd::kTopicSearch:
      TopicSearch(app, e);
      return true;
    case cmd::kPrevTopic:
      PrevTopic(app);
      return true;
    case cmd::kAbout:
      ShowBox(app, "About", AboutText(), controls::mb::kInformationIcon | controls::mb::kOkButton,
              e);
      return true;
    case cmd::kInformation: {
      const auto& heap = platform::Machine::Current().heap;
      ShowBox(app, "Information", InformationText(heap.LargestFree(), heap.TotalFree()),
              controls::mb::kInformationIcon | controls::mb::kOkButton, e);
      return true;
    }
    case cmd::kCalculator:
      desktop.InsertAndShow(tools::OpenCalculator());
      return true;
    case cmd::kWindowList:
      app.WindowList();
      return true;
    case cmd::kEditorOptions:
      editor::RunEditorOptionsDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    case cmd::kEditorColours:
      editor::RunEditorColourDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    case cmd::kSendFile: {
      std::string name;
      if (AskFileName(app, name, "Send File", "*.*") && FileExists(name)) {
        // An open terminal gives the line to the transfer and takes it back.
        const comm::TerminalPause pause;
        app.ExecView(views::Window::Create<comm::SendWindow>(name), e);
      }
      return true;
    }
    case cmd::kReceiveFile: {
      const comm::TerminalPause pause;
      app.ExecView(views::Window::Create<comm::ReceiveWindow>(), e);
      return true;
    }
    case cmd::kBootstrapLoad: {
      std::string name;
      if (!AskFileName(app, name, "Bootstrap Load", "*.S19") || !FileExists(name)) return true;
      if (!comm::RunBootstrapDialog(app, e)) return true;
      SaveSettingsAfterOk();
      const std::string text = screen::ReadWholeFile(name).value_or(std::string());
      const uint8_t chip = comm::TheCommSettings.boot.chipChoice;
      const comm::S19Image image = comm::RamImageFromS19(text, comm::BootRamBytes(chip));
      if (!image.error.empty()) {
        ShowBox(app, "Bootstrap Load", screen::FileNamePart(name) + ": " + image.error,
                controls::mb::kOkButton, e);
        return true;
      }
      // The simulated part is reset into its loader first, as the reset
      // button of a board in bootstrap mode does.
      std::string why;
      if (debug::IsSimulatedLine(comm::TheCommSettings.line.linePort) &&
          !app.Debug().ResetIntoLoader(name, text, why)) {
        ShowBox(app, "Bootstrap Load", "COM" + std::to_string(comm::TheCommSettings.line.linePort) +
                                           ": sim: " + why,
                controls::mb::kOkButton, e);
        return true;
      }
      const comm::TerminalPause pause;
      app.ExecView(views::Window::Create<comm::BootstrapWindow>(
                       screen::FileNamePart(name),
                       comm::BootstrapWindow::LoadedImage(image.bytes, chip)),
                   e);
      return true;
    }
    case cmd::kTextSendSetup:
      comm::RunTextSendDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    case cmd::kReceiveString:
      comm::OpenTerminal(desktop);
      return true;
    case cmd::kSendString: {
      comm::TerminalWindow* t = comm::OpenTerminal(desktop);
      std::string text;
      if (t->lineUp && comm::RunSendStringDialog(app, text, e)) t->StartStringSend(text);
      return true;
    }
    case cmd::kComPort:
      comm::RunComPortDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    case cmd::kCommProtocol:
      comm::RunCommProtocolDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    case cmd::kAsciiCode:
      comm::RunAsciiCodeDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    case cmd::kPrint: {
      auto* w = CurrentEditWindow(desktop);
      print::RunPrintDialog(app, w != nullptr ? w->title : std::string(), e);
      KeepSettingsAfterOk(e);
      return true;
    }
    case cmd::kPrinterSetup:
      print::RunPrinterSetupDialog(app, e);
      KeepSettingsAfterOk(e);
      return true;
    default:
      return app.Debug().Command(e.command, e);
  }
}

void HandleLowMemory(App& app, views::Event& e) {
  ShowBox(app, platform::Gb("安全区告警"), platform::Gb("内存不够,必需关闭当前窗口!"),
          controls::mb::kOkButton, e);
  app.Desktop().DeleteCurrent();
  if (views::MayClose) app.Draw();
}

}  // namespace veltrane::app

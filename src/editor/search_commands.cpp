#include "editor/search_commands.h"

#include <string>

#include "controls/message_box.h"
#include "editor/find_dialog.h"
#include "editor/replace_dialog.h"
#include "editor/search_settings.h"
#include "editor/text_editor.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/error_handlers.h"
#include "views/event.h"

namespace veltrane::editor {

using platform::Gb;

namespace {

constexpr uint16_t kReplacePromptFlags = controls::mb::kQuestionIcon | controls::mb::kYesNoButtons;

bool OnScreen(const TextViewer& v, int textLine) {
  const int row = textLine - v.windowStart - v.topLine;
  return row >= 1 && row <= v.rows;
}

// The match's line comes into view (about the middle row), the match
// becomes the block and the cursor stands on its first byte.
void ShowMatch(TextViewer& v, const SearchMatch& m) {
  const int L = m.line;
  int half = v.rows / 2;
  if (v.totalLines - L <= half) half = v.totalLines - L + 1;
  if (L < half) half = L;
  if (!OnScreen(v, L)) {
    // Near the end of the text the checked scroll refuses to go past the
    // last page; the match must come into view all the same.
    if (!v.ScrollTo(false, true, v.leftCol, L - v.windowStart - half) || !OnScreen(v, L))
      v.ScrollTo(false, false, v.leftCol, L - v.windowStart - half);
  }
  const int end = m.column + m.length;
  v.blockStart = TextPos{m.column, L};
  v.blockEnd = TextPos{end, L};
  int left = end > v.cols ? end - v.cols : 0;
  if (left > kMaxLineBytes - v.cols) left = kMaxLineBytes - v.cols;
  if (left < 0) left = 0;
  v.leftCol = left;
  v.curCol = m.column - v.leftCol < 1 ? 1 : m.column - v.leftCol;
  v.curRow = L - v.windowStart - v.topLine;
  v.ScrollTo(false, false, v.leftCol, v.topLine);
}

void PassOver(TextViewer& v, const SearchMatch& m) { v.searchSkip = m.column + m.length - 1; }

// Asks about the shown match. True when it is to be replaced; a cancelled
// question stops the run.
bool AskReplace(TextViewer& v) {
  views::Event e;
  const uint16_t answer = controls::RunMessageBox(&v, Gb("替换字串"), Gb("  是否替换此字串?  "),
                                                  kReplacePromptFlags, e);
  v.goOn = answer == cmd::kCancel ? 0 : 1;
  if (answer == cmd::kCancel) views::BreakFlag = 1;
  return answer == cmd::kYes || answer == cmd::kOk;
}

}  // namespace

bool RunSearchStep(TextViewer& v, int mode) {
  const SearchSettings& s = TheSearchSettings;
  const auto m = FindNextMatch(v, s);
  if (!m) return false;
  ShowMatch(v, *m);
  if (mode != search::kReplaceMode) {
    PassOver(v, *m);
    return true;
  }
  const int listLine = v.CursorLine();
  const auto replaced = ReplacedLine(v.GetLine(listLine), *m, s.replaceText);
  // A line that would grow past its limit keeps its text whole; the run
  // goes on after the match without asking about it.
  if (!replaced || (s.promptOnReplace != 0 && !AskReplace(v))) {
    PassOver(v, *m);
    return true;
  }
  v.SetLine(listLine, *replaced);
  v.DrawRow(v.curRow);
  v.searchSkip = m->column - 1 + static_cast<int>(s.replaceText.size());
  return true;
}

void StartSearch(TextViewer& v, int mode) {
  if (!SetUpSearchRange(v, TheSearchSettings)) return;
  v.searchMode = mode;
  RunSearchStep(v, mode);
}

bool SearchAgain(TextViewer& v) {
  const SearchSettings& s = TheSearchSettings;
  if (v.totalLines == 0 || s.searchText.empty() || SearchRangeUsedUp(v, s)) return false;
  if (RunSearchStep(v, v.searchMode)) return true;
  views::Event e;
  controls::RunMessageBox(&v, Gb("错误"), Gb("已无可匹配字串!"), controls::mb::kOkButton, e);
  return false;
}

void ReplaceAll(TextViewer& v) {
  StartSearch(v, search::kReplaceMode);
  while (views::BreakFlag == 0 && SearchAgain(v)) {
  }
  v.FlushWindow();
}

void FindCommand(TextViewer& v) {
  if (RunFindDialog(v)) StartSearch(v, search::kFindMode);
  views::BreakFlag = 0;
}

void ReplaceCommand(TextViewer& v) {
  if (RunReplaceDialog(v)) {
    if (v.goOn == 1)
      ReplaceAll(v);
    else
      StartSearch(v, search::kReplaceMode);
  }
  views::BreakFlag = 0;
}

void SearchAgainCommand(TextViewer& v) {
  SearchAgain(v);
  views::BreakFlag = 0;
}

void InstallSearchHooks() {
  FindHook = FindCommand;
  SearchAgainHook = SearchAgainCommand;
  ReplaceHook = ReplaceCommand;
}

}  // namespace veltrane::editor

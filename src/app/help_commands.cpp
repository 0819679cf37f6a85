#include "app/help_commands.h"

#include "app/app.h"
#include "app/message_navigation.h"
#include "controls/message_box.h"
#include "editor/edit_window.h"
#include "editor/text_editor.h"
#include "help/help_file.h"
#include "help/help_settings.h"
#include "help/help_window.h"
#include "help/index_dialog.h"
#include "help/topic_search.h"
#include "views/status_line.h"

namespace veltrane::app {

namespace {

// Larger than any listing of a source AS11 takes.
constexpr uint32_t kMaxListingBytes = 64u << 20;

// The help, or a box saying why there is none.
const help::HelpFile* UsableHelp(App& app, views::Event& e) {
  const help::HelpFile& h = help::TheHelp();
  if (h.Ok()) return &h;
  ShowBox(app, "Help", help::HelpFaultText(h.Fault()), controls::mb::kOkButton, e);
  return nullptr;
}

void RunIndex(App& app, const help::HelpFile& h, const std::string& near, views::Event& e) {
  std::string chosen;
  app.ExecView(views::Window::Create<help::IndexDialog>(h, chosen, near), e);
  if (const help::Topic* t = chosen.empty() ? nullptr : h.Find(chosen)) OpenTopic(app, *t);
}

// Where the last quick facts were looked for and what they were, so that a
// resting cursor shows them once.
std::string shownFacts;

}  // namespace

help::HelpWindow* FindHelpWindow(views::Group& desktop) {
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<help::HelpWindow*>(n->view)) return w;
  return nullptr;
}

void OpenTopic(App& app, const help::Topic& topic) {
  views::Group& desktop = app.Desktop();
  help::HelpWindow* w = FindHelpWindow(desktop);
  if (w == nullptr) {
    w = views::Window::Create<help::HelpWindow>(help::TheHelp());
    w->ShowTopic(topic);
    desktop.InsertAndShow(w);
    return;
  }
  if (desktop.Current() != w) desktop.Select(w);
  w->ShowTopic(topic);
}

void CursorText(editor::EditWindow& w, std::string& line, int& column, int& lineNumber) {
  const editor::TextEditor& t = *w.editor;
  lineNumber = t.CursorPos().line;
  line = t.Buffer().GetLine(t.CursorLine());
  column = t.CursorColumn();
}

void HelpIndex(App& app, views::Event& e) {
  if (const help::HelpFile* h = UsableHelp(app, e)) RunIndex(app, *h, "", e);
}

void TopicSearch(App& app, views::Event& e) {
  const help::HelpFile* h = UsableHelp(app, e);
  if (h == nullptr) return;
  editor::EditWindow* w = CurrentEditWindow(app.Desktop());
  if (w == nullptr) {
    RunIndex(app, *h, "", e);
    return;
  }
  std::string line;
  int column = 0, number = 0;
  CursorText(*w, line, column, number);
  const help::CursorWord word = help::WordAt(line, column);
  const std::string listing = help::ListingNameFor(w->SaveName());
  std::vector<help::ListedSymbol> symbols;
  if (const auto text = help::ReadDosFile(listing, kMaxListingBytes))
    symbols = help::ListingSymbols(*text);
  const help::SearchResult r = help::SearchTopic(*h, word, symbols, listing);
  if (r.topic)
    OpenTopic(app, *r.topic);
  else
    RunIndex(app, *h, r.near, e);
}

void PrevTopic(App& app) {
  views::Group& desktop = app.Desktop();
  help::HelpWindow* w = FindHelpWindow(desktop);
  if (w == nullptr) return;
  if (desktop.Current() != w) desktop.Select(w);
  w->Back();
}

void ShowQuickFacts(App& app) {
  if (help::TheHelpSettings.quickFacts == 0 || views::TheStatusLine == nullptr) return;
  editor::EditWindow* w = CurrentEditWindow(app.Desktop());
  std::string facts, place;
  if (w != nullptr) {
    std::string line;
    int column = 0, number = 0;
    CursorText(*w, line, column, number);
    facts = help::QuickFacts(help::WordAt(line, column));
    place = std::to_string(number) + ":" + std::to_string(column) + " ";
  }
  // Shown once for each place the cursor rests on; the next key ends it.
  if (place + facts == shownFacts) return;
  shownFacts = place + facts;
  if (!facts.empty() && views::TheStatusLine->text.empty()) views::TheStatusLine->ShowNotice(facts);
}

}  // namespace veltrane::app

// Going from the assembler's messages to the places they name: the file
// opened in an editor window (or the window already on it brought to the
// front) with the cursor at the start of the line, the message itself on
// the status line until the next key. Compile > Next error (F8) and
// Previous error (F7) walk the error window's messages from any window.
#pragma once

#include <string>

namespace veltrane::editor {
class EditorServices;
class EditWindow;
class TextViewer;
}  // namespace veltrane::editor
namespace veltrane::views {
class Group;
}

namespace veltrane::app {

class ErrorWindow;

// The desktop's error window, or null.
ErrorWindow* FindErrorWindow(views::Group& desktop);
// The editor window on that file, however its name is spelt, or null.
editor::EditWindow* WindowOnFile(views::Group& desktop, const std::string& name);
// The current member when it is an editor window, or null (there is none
// while only the system members are on the desktop).
editor::EditWindow* CurrentEditWindow(views::Group& desktop);
// A new editor window in front, at the default place, with the file `name`
// (a DOS path) loaded; null when the desktop would not take the window.
editor::EditWindow* OpenEditWindow(views::Group& desktop, editor::EditorServices& services,
                                   const std::string& name);

// Goes to message `index` of the window: it becomes the current message and
// the error window's cursor moves to it; its file comes to the front at its
// line. A file that cannot be found is said so on the status line.
void GoToMessage(views::Group& desktop, ErrorWindow& w, int index);
// The next (step 1) or previous (step -1) message of the error window; the
// first or the last when none was gone to yet. At either end, or without
// messages, the status line says so.
void StepMessage(views::Group& desktop, int step);

// What the status line says.
std::string NoMessagesText();
std::string LastMessageText();
std::string FirstMessageText();
std::string MissingFileText(const std::string& name);

}  // namespace veltrane::app

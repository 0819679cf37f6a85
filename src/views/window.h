// The framed, movable container of every editor window, tool window and
// dialog (and of the App): frame, title bar with close box, optional sizing
// grip, drop shadow, the saved screen beneath, dragging and sizing within
// the desk area, and the modal loop every dialog runs in.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "screen/drawing.h"
#include "views/group.h"

namespace veltrane::views {

class Window : public View {
 public:
  static constexpr int kMinWidth = 200;
  static constexpr int kMinHeight = 120;
  static constexpr int kKeyStep = 2;
  static constexpr int kDragColour = 11;
  static constexpr int kShadowWidth = 15;
  static constexpr int kXmsSaveThresholdKb = 200;

  // The constructor cannot reach a derived InitContents (C++ calls the
  // base version from a constructor), so windows are made with Create<T>(),
  // which runs InitContents once the object is complete.
  Window(const Rect& r, const std::string& title, bool saveUnder);
  ~Window() override;  // disposes the group, then RestoreUnder

  template <typename T, typename... Args>
  static T* Create(Args&&... args) {
    T* w = new T(std::forward<Args>(args)...);
    w->InitContents();
    return w;
  }

  void QueryClose() override;
  void HandleEvent(Event& e) override;
  void Draw() override;
  void MoveTo(int x, int y) override;
  void GrowBy(int dx, int dy) override;
  void SaveData() override;
  void Idle() override;
  void Execute(Event& e) override;  // the modal loop

  virtual void InitContents() {}
  virtual void RestoreUnder();
  virtual void ApplyDragPos();
  virtual void Locate(const Rect& r);
  // `e` is the event that started the drag (its `where` for the mouse); the
  // drag loop reads further events into it.
  virtual void DragMove(bool byKeyboard, Event& e);
  virtual void DragResize(bool byKeyboard, Event& e);
  virtual void ExecView(View* view, Event& e);
  virtual bool ExecDialog(View* view, Event& e);
  virtual void Centre();

  void SetTitle(const std::string& text);
  void SaveUnder(int x1, int y1, int x2, int y2);
  void DrawDragRect();
  // Inserts a control into the window's group.
  void Insert(View* view) { group->Insert(view); }

  Rect closeBox;
  Rect titleBar;
  Rect grip;
  Rect dragRect;
  Point dragLast;
  void* underImage = nullptr;
  uint16_t underSize = 0;
  screen::StripTable underStrips;
  uint16_t underHandle = 0;
  uint8_t underSaved = 0;
  uint8_t underInXms = 0;
  uint8_t modal = 0;
  std::string title;
  // The window's members. The group reaches back through `group->window`,
  // which stands for the group's owner: the group's GetEvent goes to this
  // window, and a control finds its window with OwnerWindow().
  Group* group = nullptr;

 private:
  void DrawTitleText();
  // The drag loop shared by DragMove and DragResize; `step` moves the
  // outline by (dx, dy) and holds it inside the desk. False when cancelled.
  bool RunDrag(bool byKeyboard, Event& e, Point start, void (Window::*step)(int, int));
  void StepMoveRect(int dx, int dy);
  void StepSizeRect(int dx, int dy);
  // The modal loop's Tab: focus mark off, next focusable member, mark on.
  void MoveFocus(bool forward);
};

}  // namespace veltrane::views

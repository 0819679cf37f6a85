// A ring of member views with a current member. The ring order decides the
// drawing order (what lies on top), the order in which members see events,
// and which one is the current window. A group owns its members.
#pragma once

#include <vector>

#include "views/view.h"

namespace veltrane::views {

class Window;

class Group : public View {
 public:
  struct Node {
    Node* prev = nullptr;
    Node* next = nullptr;
    View* view = nullptr;
  };

  Group();
  ~Group() override;  // Clear

  void Reserved() override;
  // A window's group fetches its events through the window that holds it.
  void GetEvent(Event& e) override;
  void QueryClose() override;
  void HandleEvent(Event& e) override;  // routing inside a window
  void AfterInsert() override;
  void Draw() override;                  // the current member
  void MoveTo(int dx, int dy) override;  // moves every member by (dx, dy)
  void GrowBy(int dx, int dy) override;
  void SaveData() override;
  void Idle() override;
  virtual void RouteEvent(Event& e);  // routing on the desktop
  virtual void ExecView(View* view, Event& e);

  // Takes ownership; a view whose IsValid is false is disposed instead.
  void Insert(View* view);
  void InsertAndShow(View* view);
  void Delete(View* view);
  void DeleteCurrent();
  void Clear();
  int WindowCount() const;
  bool HasWindows() const { return WindowCount() > 0; }
  View* Current() const { return current ? current->view : nullptr; }
  void SetCurrent(View* view);
  void Select(View* view);
  void SelectByIndex(int n);
  void NextMember();
  void PrevMember();
  // Next/PrevMember repeated while the member is not focusable; stops when
  // it comes round to where it started.
  void NextFocusable();
  void PrevFocusable();
  void DrawMembers();
  void DrawAll();
  void CloseAll();
  void CloseCurrent();
  bool Contains(const View* view) const { return Find(view) != nullptr; }
  // The member whose address is `p` (what ClearEvent puts into infoPtr), or
  // null. `p` is only compared, never read, so any infoPtr may be passed.
  View* MemberAt(const void* p) const;

  Node* first = nullptr;
  Node* last = nullptr;
  Node* current = nullptr;
  // The window this group belongs to (set by the Window constructor; the
  // App's is the Desktop's). It plays the part of the group's owner: the
  // group's GetEvent goes to it, and a member reaches its window through it.
  Window* window = nullptr;

 private:
  // Routing walks a snapshot of the members, because a member's handler may
  // remove members (a dialog run from a command, a window closed). A view
  // of the snapshot is handed the event only while it is still a member.
  std::vector<View*> Snapshot() const;
  bool Present(const View* view, uint32_t removalsBefore) const {
    return removals_ == removalsBefore || Contains(view);
  }
  void Deliver(const std::vector<View*>& members, uint32_t removalsBefore, Event& e);
  Node* Find(const View* view) const;
  Node* After(Node* n) const { return n->next ? n->next : first; }
  Node* Before(Node* n) const { return n->prev ? n->prev : last; }

  // Counts removals, so a walk over a snapshot of the members notices when
  // a member's handler removed some of them.
  uint32_t removals_ = 0;
};

}  // namespace veltrane::views

#include "views/group.h"

#include "views/shared_state.h"
#include "views/window.h"

namespace veltrane::views {

namespace {
bool IsSystem(const View* v) { return v->Has(opt::kSystem); }
}  // namespace

Group::Group() = default;

Group::~Group() { Clear(); }

Group::Node* Group::Find(const View* view) const {
  if (view == nullptr) return nullptr;
  for (Node* n = first; n != nullptr; n = n->next)
    if (n->view == view) return n;
  return nullptr;
}

View* Group::MemberAt(const void* p) const {
  if (p == nullptr) return nullptr;
  for (Node* n = first; n != nullptr; n = n->next)
    if (static_cast<const void*>(n->view) == p) return n->view;
  return nullptr;
}

std::vector<View*> Group::Snapshot() const {
  std::vector<View*> members;
  for (Node* n = first; n != nullptr; n = n->next) members.push_back(n->view);
  return members;
}

void Group::Deliver(const std::vector<View*>& members, uint32_t removalsBefore, Event& e) {
  for (View* v : members)
    if (Present(v, removalsBefore)) v->HandleEvent(e);
}

void Group::Reserved() {
  for (Node* n = first; n != nullptr; n = n->next) n->view->Reserved();
}

void Group::GetEvent(Event& e) {
  if (window != nullptr)
    static_cast<View*>(window)->GetEvent(e);
  else
    View::GetEvent(e);
}

void Group::QueryClose() {
  const uint32_t before = removals_;
  for (View* v : Snapshot()) {
    if (MayClose != 1) break;
    if (Present(v, before)) v->QueryClose();
  }
}

// Inside a window every member sees every event and decides for itself
// whether it is meant: system members, the current member, then the rest
// in ring order after the current one.
void Group::HandleEvent(Event& e) {
  if (first == nullptr) return;
  std::vector<View*> order;
  for (Node* n = first; n != nullptr; n = n->next)
    if (IsSystem(n->view)) order.push_back(n->view);
  if (!IsSystem(current->view)) order.push_back(current->view);
  for (Node* n = After(current); n != current; n = After(n))
    if (!IsSystem(n->view)) order.push_back(n->view);
  Deliver(order, removals_, e);
}

// On the desktop only the current window sees ordinary events; a click it
// did not claim goes to the first window under the pointer after it. That
// window comes to the front (and takes the keyboard) before it sees the
// click, so what the click does there is drawn on top and nothing of a
// window behind is painted over the front one. A wheel turned over a
// window behind is the same.
void Group::RouteEvent(Event& e) {
  if (first == nullptr) return;
  const uint32_t before = removals_;
  std::vector<View*> systems;
  std::vector<View*> others;
  for (Node* n = first; n != nullptr; n = n->next)
    if (IsSystem(n->view)) systems.push_back(n->view);
  View* top = current->view;
  for (Node* n = After(current); n != current; n = After(n))
    if (!IsSystem(n->view)) others.push_back(n->view);

  Deliver(systems, before, e);
  if (!IsSystem(top) && Present(top, before)) top->HandleEvent(e);
  if (e.what == evt::kMouseWheel && RectContains(e.where, top->bounds)) return;
  if ((e.what != evt::kMouseDown && e.what != evt::kMouseWheel) ||
      e.infoPtr == static_cast<void*>(top))
    return;
  for (View* v : others) {
    if (Present(v, before) && RectContains(e.where, v->bounds)) {
      if (!v->Has(opt::kNotFocusable)) Select(v);
      v->HandleEvent(e);
      return;
    }
  }
}

void Group::AfterInsert() {
  if (current != nullptr) current->view->AfterInsert();
}

void Group::Draw() {
  if (current != nullptr && current->view->visible) current->view->Draw();
}

void Group::MoveTo(int dx, int dy) {
  for (Node* n = first; n != nullptr; n = n->next)
    n->view->MoveTo(n->view->origin.x + dx, n->view->origin.y + dy);
}

void Group::GrowBy(int dx, int dy) {
  for (Node* n = first; n != nullptr; n = n->next) n->view->GrowBy(dx, dy);
}

void Group::SaveData() {
  for (Node* n = first; n != nullptr; n = n->next) n->view->SaveData();
}

void Group::Idle() {
  if (current != nullptr) current->view->Idle();
}

void Group::ExecView(View* view, Event& e) {
  if (view == nullptr || !view->IsValid()) {
    delete view;
    return;
  }
  InsertAndShow(view);
  view->Execute(e);
  // The view itself, not whatever is current by now: its loop may have
  // changed the current member of this group.
  Delete(view);
}

// A new member lands right after the current one and becomes current, so a
// new window is drawn on top and sees events first.
void Group::Insert(View* view) {
  if (view == nullptr) return;
  if (!view->IsValid()) {
    delete view;
    return;
  }
  view->owner = this;
  Node* node = new Node{nullptr, nullptr, view};
  if (first == nullptr) {
    first = last = current = node;
    return;
  }
  node->prev = current;
  node->next = current->next;
  if (current->next != nullptr) current->next->prev = node;
  current->next = node;
  current = node;
  while (last->next != nullptr) last = last->next;
}

void Group::InsertAndShow(View* view) {
  Insert(view);
  // A view that failed its construction is gone; nothing new to show.
  if (view == nullptr || Current() != view) return;
  AfterInsert();
  Draw();
}

void Group::Delete(View* view) {
  Node* n = Find(view);
  if (n == nullptr) return;
  if (n->prev != nullptr)
    n->prev->next = n->next;
  else
    first = n->next;
  if (n->next != nullptr)
    n->next->prev = n->prev;
  else
    last = n->prev;
  if (current == n) {
    current = n->prev != nullptr ? n->prev : n->next;
    // System members are never the current window while windows remain:
    // closing the first window in the ring would otherwise leave the clock
    // current and the remaining windows deaf to the keyboard.
    if (current != nullptr && IsSystem(current->view) && WindowCount() > 0) {
      while (IsSystem(current->view)) current = Before(current);
    }
  }
  delete n;
  ++removals_;
  // Unlinked first, so the view's destructor (which may put back the screen
  // beneath it) sees a consistent ring.
  delete view;
}

void Group::DeleteCurrent() {
  if (current != nullptr && !IsSystem(current->view)) Delete(current->view);
}

void Group::Clear() {
  Node* n = first;
  first = last = current = nullptr;
  ++removals_;
  while (n != nullptr) {
    Node* next = n->next;
    delete n->view;
    delete n;
    n = next;
  }
}

int Group::WindowCount() const {
  int count = 0;
  for (Node* n = first; n != nullptr; n = n->next)
    if (!IsSystem(n->view)) ++count;
  return count;
}

void Group::SetCurrent(View* view) {
  if (Node* n = Find(view)) current = n;
}

void Group::Select(View* view) {
  Node* n = Find(view);
  if (n == nullptr || n == current) return;
  current = n;
  Draw();
}

void Group::SelectByIndex(int n) {
  int index = 0;
  for (Node* node = first; node != nullptr; node = node->next) {
    if (IsSystem(node->view)) continue;
    if (++index == n) {
      current = node;
      return;
    }
  }
}

void Group::NextMember() {
  if (WindowCount() < 2) return;
  do {
    current = After(current);
  } while (IsSystem(current->view));
}

void Group::PrevMember() {
  if (WindowCount() < 2) return;
  do {
    current = Before(current);
  } while (IsSystem(current->view));
}

// Bounded by the number of members, so a group whose members are all not
// focusable ends the search (back where it started, or after one round).
void Group::NextFocusable() {
  if (current == nullptr) return;
  const Node* start = current;
  const int rounds = static_cast<int>(Snapshot().size());
  NextMember();
  for (int i = 0; i < rounds && current != start && current->view->Has(opt::kNotFocusable); ++i)
    NextMember();
}

void Group::PrevFocusable() {
  if (current == nullptr) return;
  const Node* start = current;
  const int rounds = static_cast<int>(Snapshot().size());
  PrevMember();
  for (int i = 0; i < rounds && current != start && current->view->Has(opt::kNotFocusable); ++i)
    PrevMember();
}

void Group::DrawMembers() {
  for (Node* n = first; n != nullptr; n = n->next)
    if (n->view->visible) n->view->Draw();
}

// The current member is painted last, so it lies on top.
void Group::DrawAll() {
  if (current == nullptr) return;
  for (Node* n = After(current);; n = After(n)) {
    if (n->view->visible) n->view->Draw();
    if (n == current) break;
  }
}

void Group::CloseAll() {
  MayClose = 1;
  const uint32_t before = removals_;
  for (View* v : Snapshot()) {
    if (MayClose != 1) break;
    if (!Present(v, before) || IsSystem(v)) continue;
    v->QueryClose();
    if (MayClose == 1) Delete(v);
  }
}

void Group::CloseCurrent() {
  View* v = Current();
  if (v == nullptr) return;
  MayClose = 1;
  v->QueryClose();
  if (MayClose == 1 && Contains(v) && !IsSystem(v)) Delete(v);
}

}  // namespace veltrane::views

#include "toolkit/control.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "toolkit/backend.h"
#include "toolkit/mouse_routing.h"

namespace quorvel::tk {

// ---- Control ---------------------------------------------------------------

Control::Control(ControlKind kind, WinControl* parent) : kind_(kind), parent_(parent) {
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

Control::~Control() {
  TheMouseRouter().Forget(this);
  peer_.reset();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Peers are attached by the most derived constructor, once the control's
// kind-specific part exists.
void Control::AttachPeer() {
  if (!peer_) peer_ = CurrentBackend().CreatePeer(*this);
}

void Control::SetBounds(const Rect& r) {
  if (r == bounds_) return;
  const bool size_changed = r.width != bounds_.width || r.height != bounds_.height;
  bounds_ = r;
  NotifyPeer(Change::Bounds);
  BoundsChanged(size_changed);
  if (parent_ != nullptr && align_ != Align::None && align_ != Align::Custom) parent_->Realign();
}

void Control::SetBoundsFromPlatform(const Rect& r) {
  if (r == bounds_) return;
  const bool size_changed = r.width != bounds_.width || r.height != bounds_.height;
  bounds_ = r;
  BoundsChanged(size_changed);
}

void Control::BoundsChanged(bool) {}

void Control::SetAlign(Align a) {
  align_ = a;
  if (parent_ != nullptr) parent_->Realign();
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  NotifyPeer(Change::Visible);
  if (parent_ != nullptr && align_ != Align::None && align_ != Align::Custom) parent_->Realign();
}

Rect Control::ScreenBounds() const {
  Rect r = bounds_;
  for (const WinControl* p = parent_; p != nullptr; p = p->Parent()) {
    r.left += p->Left();
    r.top += p->Top();
  }
  return r;
}

// ---- WinControl --------------------------------------------------------------

WinControl::WinControl(ControlKind kind, WinControl* parent)
    : Control(kind, parent), handle_(WindowRegistry::NewHandle(parent != nullptr ? parent->Handle() : 0, this)) {}

WinControl::~WinControl() { WindowRegistry::Release(handle_); }

void WinControl::SetPadding(int p) {
  padding_ = p;
  Realign();
}

void WinControl::SetColor(Color c) {
  color_ = c;
  NotifyPeer(Change::Color);
}

void WinControl::BoundsChanged(bool size_changed) {
  if (size_changed) Realign();
}

// Aligned children take their place in creation order: top, bottom, left and
// right ones from the edges inwards, then the client-aligned ones fill what
// is left. Hidden children take no room.
void WinControl::Realign() {
  static thread_local int depth = 0;
  if (depth > 8) return;
  ++depth;
  Rect room{padding_, padding_, std::max(0, Width() - 2 * padding_), std::max(0, Height() - 2 * padding_)};
  auto place = [](Control* c, const Rect& r) {
    if (c->Bounds() == r) return;
    c->SetBoundsFromPlatform(r);  // the model only; the peer is told below
    c->NotifyPeer(Change::Bounds);
  };
  for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (Control* c : children_) {
      if (c->GetAlign() != pass || !c->Visible()) continue;
      switch (pass) {
        case Align::Top:
          place(c, {room.left, room.top, room.width, c->Height()});
          room.top += c->Height();
          room.height = std::max(0, room.height - c->Height());
          break;
        case Align::Bottom:
          place(c, {room.left, room.Bottom() - c->Height(), room.width, c->Height()});
          room.height = std::max(0, room.height - c->Height());
          break;
        case Align::Left:
          place(c, {room.left, room.top, c->Width(), room.height});
          room.left += c->Width();
          room.width = std::max(0, room.width - c->Width());
          break;
        case Align::Right:
          place(c, {room.Right() - c->Width(), room.top, c->Width(), room.height});
          room.width = std::max(0, room.width - c->Width());
          break;
        default: place(c, room); break;
      }
    }
  }
  --depth;
}

LResult WinControl::WndProc(Message& msg) { return DefaultWndProc(msg); }

LResult WinControl::DefaultWndProc(Message& msg) {
  if (msg.message == WM_NCHITTEST) return HTCLIENT;
  return 0;
}

// ---- WindowRegistry ----------------------------------------------------------

namespace {
struct Entry {
  WindowHandle parent;
  WinControl* control;
};
struct Registry {
  std::mutex lock;
  std::unordered_map<WindowHandle, Entry> windows;
  WindowHandle next = 0x1000;
};
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

WindowHandle WindowRegistry::NewHandle(WindowHandle parent, WinControl* control) {
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  const WindowHandle h = r.next;
  r.next += 4;
  r.windows[h] = {parent, control};
  return h;
}

void WindowRegistry::Release(WindowHandle handle) {
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  r.windows.erase(handle);
}

WinControl* WindowRegistry::Find(WindowHandle handle) {
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  const auto it = r.windows.find(handle);
  return it == r.windows.end() ? nullptr : it->second.control;
}

WindowHandle WindowRegistry::ParentOf(WindowHandle handle) {
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  const auto it = r.windows.find(handle);
  return it == r.windows.end() ? 0 : it->second.parent;
}

bool WindowRegistry::IsChild(WindowHandle parent, WindowHandle child) {
  if (parent == 0) return false;
  for (WindowHandle h = ParentOf(child); h != 0; h = ParentOf(h))
    if (h == parent) return true;
  return false;
}

}  // namespace quorvel::tk

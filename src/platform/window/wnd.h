// The base of every window: an identifier, a rectangle in its parent's client coordinates, a
// visible flag, a parent and children, invalidation, and the handlers messages are routed to.
//
// Windows are made and destroyed on the UI thread. A parent does not own its children: whoever
// made a window owns it (the frame its views, a form its controls); destroying a window detaches
// it from its parent and its children, and messages still queued for it are dropped.
//
// Children are painted after their parent and on top of it, later siblings on top of earlier ones;
// a parent that repaints repaints its children too, so a control always shows over its form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"

namespace window {

class Wnd {
 public:
  Wnd();
  virtual ~Wnd();
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  // Makes this a child of parent (nullptr: a top-level window) at rect, in the parent's client
  // coordinates, then runs OnCreate; false (and nothing attached) when OnCreate returns -1 or the
  // window already exists.
  bool CreateWnd(Wnd* parent, int id, const gdi::Rect& rect, bool visible);
  bool IsCreated() const { return created_; }
  // Detaches from the parent and the children; the object itself lives on.
  void DestroyWindow();

  int GetDlgCtrlID() const { return id_; }
  void SetDlgCtrlID(int id) { id_ = id; }
  Wnd* GetParent() const { return parent_; }
  const std::vector<Wnd*>& Children() const { return children_; }
  // The first child with the identifier, or nullptr.
  Wnd* GetDlgItem(int id) const;

  // In the parent's client coordinates.
  const gdi::Rect& GetWindowRect() const { return rect_; }
  void MoveWindow(const gdi::Rect& rect);
  // (0, 0, width, height).
  gdi::Rect GetClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
  // This window's rectangle on the display, and conversions of points.
  gdi::Rect DisplayRect() const;
  gdi::Point ClientToDisplay(gdi::Point client) const;
  gdi::Point DisplayToClient(gdi::Point display) const;

  void ShowWindow(bool show);
  bool IsVisible() const { return visible_; }
  // Visible itself and every ancestor visible.
  bool IsWindowVisible() const;

  // Marks the whole window for repaint; erase also fills it with BackgroundColor first. The paint
  // happens once the message queue is empty. From another thread it is posted to the UI thread.
  void Invalidate(bool erase = true);
  bool NeedsPaint() const { return needsPaint_; }
  // Paints at once whatever is invalid on the display.
  void UpdateWindow();

  // The window's text: a frame's title, a control's caption or contents.
  virtual void SetWindowText(std::string_view text);
  virtual std::string GetWindowText() const { return text_; }

  // Delivers a message at once (UI thread) and returns the handler's result.
  std::intptr_t SendMessage(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Queues a message for this window. Any thread.
  bool PostMessage(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // Where every message arrives; turns the generic messages into the handlers below and returns 0
  // for what it does not know. Override to see raw messages.
  virtual std::intptr_t WindowProc(unsigned id, std::uintptr_t wParam, std::intptr_t lParam);

  // The top-most visible window at a point of this window's client area (this window when no
  // child is there), or nullptr when the point lies outside.
  Wnd* ChildWindowFromPoint(gdi::Point client);

  // Taps on a window that takes the focus give it the focus (controls do; views and frames not).
  virtual bool AcceptsFocus() const { return false; }
  virtual gdi::Color BackgroundColor() const { return gdi::Rgb(255, 255, 255); }

  // Painting. dc draws into the display with (0, 0) at this window's top-left, clipped to it.
  virtual void OnPaint(gdi::Dc& dc);

  // Handlers; the defaults do nothing, so "the base behaviour" is always safe to call.
  virtual int OnCreate() { return 0; }
  virtual void OnLButtonDown(unsigned flags, gdi::Point client);
  virtual void OnLButtonUp(unsigned flags, gdi::Point client);
  virtual void OnKeyDown(unsigned virtualKey, unsigned repeatCount, unsigned flags);
  virtual void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags);
  virtual void OnChar(unsigned latin1, unsigned repeatCount, unsigned flags);
  // A command or a button's click; returns whether it was handled.
  virtual bool OnCommand(unsigned id);
  // Any other notification of a child control (EN_SETFOCUS, EN_ENTER); whether it was handled.
  virtual bool OnControlNotify(unsigned id, unsigned notification);
  virtual void OnSize(unsigned type, int cx, int cy);
  virtual void OnClose();
  // The stylus was taken away between down and up (a message box opened): drop any pressed look
  // without acting.
  virtual void OnCancelMode() {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  // Messages from WM_APP on; returns the handler's result.
  virtual std::intptr_t OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam);

  // For the display's paint pass.
  bool EraseRequested() const { return eraseRequested_; }
  void MarkPainted() { needsPaint_ = false; eraseRequested_ = false; }

  // Whether a window object still exists; messages for destroyed windows are dropped. UI thread.
  static bool IsLive(const Wnd* wnd);

 private:
  void AddChild(Wnd* child);
  void RemoveChild(Wnd* child);

  int id_ = 0;
  gdi::Rect rect_{};
  bool visible_ = false;
  bool created_ = false;
  bool needsPaint_ = false;
  bool eraseRequested_ = false;
  Wnd* parent_ = nullptr;
  std::vector<Wnd*> children_;
  std::string text_;
};

}  // namespace window

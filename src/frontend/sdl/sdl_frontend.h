// The frontend with a real window: the display shown at an integer zoom (nearest neighbour), the
// mouse as the stylus, the arrow keys as the device's four keys, typed text and the editing keys
// (Backspace, Delete, Home, End, Enter) to the focused edit box, and minimising or closing the
// window as the frame's minimise and close.
//
// Everything but Wake runs on the UI thread, which must be the thread that made the frontend.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/sys/result.h"
#include "platform/window/frontend.h"

namespace window {
class App;
}

struct SDL_Surface;
struct SDL_Window;

namespace frontend {

inline constexpr int DEFAULT_SCALE = 2;
inline constexpr int MAX_SCALE = 8;

class SdlFrontend : public window::Frontend {
 public:
  // Opens the window (240 x 320 times scale, 1..MAX_SCALE); a one-line reason when SDL or the
  // window cannot be had, or when there is no display to show it on.
  static sys::Result<std::unique_ptr<SdlFrontend>> Create(window::App& app, int scale);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  void Present(const gdi::Bitmap& display) override;
  void PumpEvents(int timeoutMs) override;
  void Wake() override;
  void SetTitle(std::string_view title) override;

  int Scale() const { return scale_; }
  // The SDL window, for tests that read it back through the window system.
  SDL_Window* NativeWindow() const { return window_; }
  // What the window shows now, read back from its surface, at window size (display x scale).
  // Invalid when the surface cannot be read.
  gdi::Bitmap ReadWindowPixels() const;

 private:
  SdlFrontend(window::App& app, SDL_Window* window, int scale, unsigned wakeEventType);
  void HandleEvent(const void* sdlEvent);
  void ShowLastFrame();
  // Takes rows [top, bottom) of frame into lastFrame_ (unless it is lastFrame_) and shows them.
  void ShowRows(const gdi::Bitmap& frame, int top, int bottom);
  bool ZoomInto32BitSurface(SDL_Surface* target, int top, int bottom);
  bool ZoomByBlit(SDL_Surface* target, int top, int bottom);

  window::App& app_;
  SDL_Window* window_;
  int scale_;
  unsigned wakeEventType_;
  // On X11 the UI thread waits in poll() on the connection and on wakeFd_, an eventfd that Wake
  // writes: a wake from another thread then costs one write, no round trip through the X server
  // and no lock that the UI thread holds while it presents. Elsewhere it waits in SDL, and Wake
  // pushes an event of wakeEventType_.
  int windowSystemFd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> wakePending_{false};
  bool stylusDown_ = false;
  gdi::Bitmap lastFrame_;  // what the window shows, at display size
  bool windowShowsLastFrame_ = false;  // false after a failed update: the next repaint sends all
  std::vector<std::uint32_t> zoomedRow_;  // one zoomed row, kept between repaints
};

}  // namespace frontend

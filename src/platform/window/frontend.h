// What the window layer needs of whatever shows the display and gives input: a real window
// (frontend/sdl) or nothing at all (frontend/headless). The App drives it from the UI thread.
#pragma once

#include <string_view>

#include "platform/gdi/bitmap.h"

namespace window {

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The whole 240 x 320 display after a repaint. UI thread only.
  virtual void Present(const gdi::Bitmap& display) = 0;

  // Waits up to timeoutMs for native events (or until Wake) and turns them into input posted to
  // the App. Returns early as soon as anything was posted or Wake was called. UI thread only.
  virtual void PumpEvents(int timeoutMs) = 0;

  // A message was posted: PumpEvents must return soon. Any thread; never blocks for long.
  virtual void Wake() = 0;

  // The main frame's title changed. UI thread only.
  virtual void SetTitle(std::string_view /*title*/) {}
};

}  // namespace window

#include "frontend/sdl/sdl_frontend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window/app.h"
#include "platform/window/messages.h"
#include "platform/window/screen_geometry.h"

namespace frontend {

namespace {

constexpr Uint32 SDL_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// The device's four keys, and the keys that edit the focused text box; everything else on the
// keyboard means nothing to the device (letters and digits arrive as SDL_TEXTINPUT, Backspace as
// typed text).
unsigned VirtualKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_DELETE:
      return window::VK_DELETE;
    case SDLK_HOME:
      return window::VK_HOME;
    case SDLK_END:
      return window::VK_END;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return window::VK_RETURN;
    case SDLK_LEFT:
      return window::VK_LEFT;
    case SDLK_UP:
      return window::VK_UP;
    case SDLK_RIGHT:
      return window::VK_RIGHT;
    case SDLK_DOWN:
      return window::VK_DOWN;
    default:
      return 0;
  }
}

// Titles are Latin-1 like every text of the program; SDL wants UTF-8.
std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

// The descriptor of the window system's connection, when it is one that a poll can wait on (X11);
// -1 otherwise.
int WindowSystemFd(SDL_Window* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

bool IsWindowlessDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// A window needs a window system to show it: X11 or Wayland, as the environment names them. Someone
// who names SDL's driver (a console's kernel mode setting, say) has a display of another kind.
bool DisplayNamed() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET") || IsSet("SDL_VIDEODRIVER");
}

}  // namespace

sys::Result<std::unique_ptr<SdlFrontend>> SdlFrontend::Create(window::App& app, int scale) {
  if (scale < 1 || scale > MAX_SCALE)
    return sys::Failure("the window scale must be 1 to " + std::to_string(MAX_SCALE));
  // Checked before SDL looks itself: its search of every window system would leave complaints of
  // its own on stderr, and end on a driver that draws into memory only.
  if (!DisplayNamed())
    return sys::Failure("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  // The window system's own framebuffer, not a texture through OpenGL: a 240 x 320 picture needs no
  // graphics driver, and the pixels reach the window exactly as drawn.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A tap is a tap, also the one that gives the window the focus: SDL would drop a click that
  // comes within moments of the focus, and the stylus would seem to miss.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_SUBSYSTEMS) != 0)
    return sys::Failure(std::string("cannot open the window: ") + SDL_GetError());
  // With no window system to reach, SDL falls back on drivers that draw into memory only: the
  // program would run with a window nobody can see or use. That is what --headless is for.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && IsWindowlessDriver(driver)) {
    sys::Failure failure("no display to open the window on (SDL offers only its \"" + std::string(driver) +
                         "\" video driver; DISPLAY or WAYLAND_DISPLAY names a display)");
    SDL_QuitSubSystem(SDL_SUBSYSTEMS);
    return failure;
  }
  const Uint32 wakeEventType = SDL_RegisterEvents(1);
  SDL_Window* sdlWindow = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           window::DISPLAY_WIDTH * scale, window::DISPLAY_HEIGHT * scale,
                                           SDL_WINDOW_SHOWN);
  if (sdlWindow == nullptr || wakeEventType == static_cast<Uint32>(-1)) {
    sys::Failure failure(std::string("cannot open the window: ") + SDL_GetError());
    if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_SUBSYSTEMS);
    return failure;
  }
  return std::unique_ptr<SdlFrontend>(new SdlFrontend(app, sdlWindow, scale, wakeEventType));
}

SdlFrontend::SdlFrontend(window::App& app, SDL_Window* sdlWindow, int scale, unsigned wakeEventType)
    : app_(app), window_(sdlWindow), scale_(scale), wakeEventType_(wakeEventType) {
  windowSystemFd_ = WindowSystemFd(sdlWindow);
  // Typed text reaches the focused edit box as SDL_TEXTINPUT, composed by the keyboard layout.
  SDL_StartTextInput();
  if (windowSystemFd_ >= 0) wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SdlFrontend::~SdlFrontend() {
  if (wakeFd_ >= 0) close(wakeFd_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_SUBSYSTEMS);
  // The last SDL user shuts SDL down whole, which also lets go of the desktop-bus connection the
  // video subsystem opened; sound may still be using SDL, and then it is left to it.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlFrontend::Present(const gdi::Bitmap& display) {
  if (!display.IsValid()) return;
  if (lastFrame_.Width() != display.Width() || lastFrame_.Height() != display.Height()) {
    lastFrame_.CreateBitmap(display.Width(), display.Height());
    windowShowsLastFrame_ = false;
  }
  if (!windowShowsLastFrame_) {
    ShowRows(display, 0, display.Height());
    return;
  }
  // Only the rows that differ from what the window shows are scaled and sent to the window
  // system; a repaint that changed nothing costs one comparison.
  const std::size_t stride = static_cast<std::size_t>(display.Stride());
  const std::uint8_t* now = display.Bits();
  const std::uint8_t* shown = lastFrame_.Bits();
  const auto rowDiffers = [&](int y) {
    return std::memcmp(now + y * stride, shown + y * stride, stride) != 0;
  };
  int top = 0;
  while (top < display.Height() && !rowDiffers(top)) ++top;
  if (top == display.Height()) return;
  int bottom = display.Height();
  while (bottom > top + 1 && !rowDiffers(bottom - 1)) --bottom;
  ShowRows(display, top, bottom);
}

void SdlFrontend::ShowLastFrame() {
  if (lastFrame_.IsValid()) ShowRows(lastFrame_, 0, lastFrame_.Height());
}

void SdlFrontend::ShowRows(const gdi::Bitmap& frame, int top, int bottom) {
  if (&frame != &lastFrame_) {
    const std::size_t stride = static_cast<std::size_t>(frame.Stride());
    std::memcpy(lastFrame_.Pixels()->bytes.data() + top * stride, frame.Bits() + top * stride,
                (bottom - top) * stride);
  }
  // Until the rows reach the window, what it shows is not known: the next repaint sends it all.
  windowShowsLastFrame_ = false;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  bool zoomed = false;
  if (target->format->BytesPerPixel == 4) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    zoomed = ZoomInto32BitSurface(target, top, bottom);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else {
    zoomed = ZoomByBlit(target, top, bottom);
  }
  if (!zoomed) return;
  const SDL_Rect changed{0, top * scale_, lastFrame_.Width() * scale_, (bottom - top) * scale_};
  windowShowsLastFrame_ = SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

// The window system's usual surface: each display pixel is converted once and written scale x
// scale times, straight into the surface. The surface is locked.
bool SdlFrontend::ZoomInto32BitSurface(SDL_Surface* target, int top, int bottom) {
  const int width = lastFrame_.Width();
  if (target->w < width * scale_ || target->h < bottom * scale_) return false;
  const SDL_PixelFormat& format = *target->format;
  // What SDL_MapRGB computes for a format without a palette, without a call per pixel.
  const auto map = [&format](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<Uint32>(r >> format.Rloss) << format.Rshift |
           static_cast<Uint32>(g >> format.Gloss) << format.Gshift |
           static_cast<Uint32>(b >> format.Bloss) << format.Bshift | format.Amask;
  };
  std::vector<Uint32>& row = zoomedRow_;
  row.resize(static_cast<std::size_t>(width) * scale_);
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* pixel = lastFrame_.Bits() + static_cast<std::size_t>(y) * lastFrame_.Stride();
    for (int x = 0; x < width; ++x, pixel += gdi::BYTES_PER_PIXEL) {
      std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(x) * scale_, scale_, map(pixel[0], pixel[1], pixel[2]));
    }
    for (int copy = 0; copy < scale_; ++copy) {
      auto* line = static_cast<std::uint8_t*>(target->pixels) +
                   static_cast<std::size_t>(y * scale_ + copy) * target->pitch;
      std::memcpy(line, row.data(), row.size() * sizeof(Uint32));
    }
  }
  return true;
}

// Any other surface format: zoom into packed RGB and let SDL convert it in one blit.
bool SdlFrontend::ZoomByBlit(SDL_Surface* target, int top, int bottom) {
  const int width = lastFrame_.Width() * scale_;
  const int height = (bottom - top) * scale_;
  const int pitch = width * gdi::BYTES_PER_PIXEL;
  std::vector<std::uint8_t> zoomed(static_cast<std::size_t>(pitch) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* sourceRow =
        lastFrame_.Bits() + static_cast<std::size_t>(top + y / scale_) * lastFrame_.Stride();
    std::uint8_t* row = zoomed.data() + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = sourceRow + static_cast<std::size_t>(x / scale_) * gdi::BYTES_PER_PIXEL;
      std::copy_n(pixel, gdi::BYTES_PER_PIXEL, row + static_cast<std::size_t>(x) * gdi::BYTES_PER_PIXEL);
    }
  }
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(zoomed.data(), width, height, 24, pitch,
                                                          SDL_PIXELFORMAT_RGB24);
  if (frame == nullptr) return false;
  SDL_Rect where{0, top * scale_, width, height};
  const bool blitted = SDL_BlitSurface(frame, nullptr, target, &where) == 0;
  SDL_FreeSurface(frame);
  return blitted;
}

gdi::Bitmap SdlFrontend::ReadWindowPixels() const {
  gdi::Bitmap pixels;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || !pixels.CreateBitmap(surface->w, surface->h)) return pixels;
  if (SDL_LockSurface(surface) != 0) return gdi::Bitmap{};
  const int result = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                       surface->pitch, SDL_PIXELFORMAT_RGB24,
                                       pixels.Pixels()->bytes.data(), pixels.Stride());
  SDL_UnlockSurface(surface);
  return result == 0 ? std::move(pixels) : gdi::Bitmap{};
}

void SdlFrontend::PumpEvents(int timeoutMs) {
  SDL_Event event;
  if (wakeFd_ < 0) {
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) return;
    HandleEvent(&event);
    while (SDL_PollEvent(&event) != 0) HandleEvent(&event);
    return;
  }
  // First what the window system sent already, Xlib's read-ahead among it (a present reads
  // ahead while it waits for the server): the poll below would not see that.
  bool handledAny = false;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(&event);
    handledAny = true;
  }
  if (handledAny) return;
  pollfd waits[2] = {{windowSystemFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  if (poll(waits, 2, timeoutMs) <= 0) return;  // a time-out or a signal: the App looks again
  if ((waits[1].revents & POLLIN) != 0) {
    // Taken before the flag is cleared: a Wake that found the flag still set was for an item
    // that is queued already, and the App pops it before it waits again.
    std::uint64_t count = 0;
    while (read(wakeFd_, &count, sizeof count) == sizeof count) {
    }
    wakePending_ = false;
  }
  while (SDL_PollEvent(&event) != 0) HandleEvent(&event);
}

void SdlFrontend::HandleEvent(const void* sdlEvent) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
  if (event.type == wakeEventType_) {
    wakePending_ = false;
    return;
  }
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        stylusDown_ = true;
        app_.PostStylusDown({event.button.x / scale_, event.button.y / scale_});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && stylusDown_) {
        stylusDown_ = false;
        app_.PostStylusUp({event.button.x / scale_, event.button.y / scale_});
      }
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_BACKSPACE) {
        app_.PostText(std::string(1, static_cast<char>(window::VK_BACK)));
      } else if (const unsigned key = VirtualKeyOf(event.key.keysym.sym); key != 0) {
        app_.PostKeyDown(key);
      }
      break;
    case SDL_TEXTINPUT:
      app_.PostText(event.text.text);
      break;
    case SDL_KEYUP:
      if (const unsigned key = VirtualKeyOf(event.key.keysym.sym); key != 0) app_.PostKeyUp(key);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          app_.PostMessage(nullptr, window::WM_SIZE, window::SIZE_MINIMIZED, 0);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          app_.PostMessage(nullptr, window::WM_CLOSE);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:  // a new surface, whose pixels are not the frame's yet
          ShowLastFrame();
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      app_.PostMessage(nullptr, window::WM_CLOSE);
      break;
    default:
      break;
  }
}

void SdlFrontend::Wake() {
  if (wakePending_.exchange(true)) return;
  if (wakeFd_ >= 0) {
    // Only fails when the counter is full, and then a wake-up is pending anyway.
    const std::uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) return;
    return;
  }
  SDL_Event event{};
  event.type = wakeEventType_;
  if (SDL_PushEvent(&event) != 1) wakePending_ = false;
}

void SdlFrontend::SetTitle(std::string_view title) {
  SDL_SetWindowTitle(window_, Latin1ToUtf8(title).c_str());
}

}  // namespace frontend

/*
 * Reads a window's contents back from the X server: SDL supplies the display connection and the
 * window id, XSync drains what is still queued, and XGetImage fetches the pixels, which are copied
 * one by one into a Bitmap. Each early return hands back the bitmap before CreateBitmap was called
 * on it.
 */
#include "x11_capture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace frontend_test {

namespace {

// One colour channel of a pixel value, by the visual's mask, as 8 bits.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  // With mask 0xF800 the shift is 11 and there are 5 bits, so 31 becomes 31 << 3 = 248; an 8-bit
  // channel passes unchanged.
  return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

}  // namespace

gdi::Bitmap CaptureX11Window(SDL_Window* window) {
  gdi::Bitmap capture;
  SDL_SysWMinfo info;
  // SDL reads this version before it fills the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return capture;
  Display* display = info.info.x11.display;
  const Window xWindow = info.info.x11.window;
  // Everything SDL sent must have reached the server before it is read back.
  XSync(display, False);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0) return capture;
  XImage* image = XGetImage(display, xWindow, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return capture;
  if (capture.CreateBitmap(attributes.width, attributes.height)) {
    for (int y = 0; y < attributes.height; ++y) {
      for (int x = 0; x < attributes.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        capture.SetPixel(x, y, gdi::Rgb(Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                                        Channel(pixel, image->blue_mask)));
      }
    }
  }
  // XGetImage allocated the image, so it is freed here whether or not the bitmap could be created.
  XDestroyImage(image);
  return capture;
}

}  // namespace frontend_test

/*
 * Decodes one bitmap resource, selects it into a temporary memory context and scales it from there
 * onto the destination, leaving out the key colour if one is given.
 */
#include "ui/bitmap_drawing.h"

#include "platform/gdi/bitmap.h"
#include "platform/res/resources.h"

namespace ui {

bool DrawResourceBitmap(gdi::Dc& dest, const gdi::Dc* reference, int bitmapId, const gdi::Rect& rect,
                        std::optional<gdi::Color> key) {
  gdi::Bitmap picture;
  if (!picture.LoadDib(res::FindBitmap(bitmapId))) return false;
  gdi::Dc source;
  if (!source.CreateCompatibleDC(reference ? reference : &dest)) return false;
  gdi::Bitmap* previous = source.SelectObject(&picture);
  const bool drawn =
      key ? dest.TransparentImage(rect.left, rect.top, rect.Width(), rect.Height(), &source, 0, 0, picture.Width(),
                                  picture.Height(), *key)
          : dest.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &source, 0, 0, picture.Width(),
                            picture.Height());
  // The context's own bitmap goes back in, so picture is no longer selected when the two objects
  // are destroyed.
  source.SelectObject(previous);
  return drawn;
}

}  // namespace ui

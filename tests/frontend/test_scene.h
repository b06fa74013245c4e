// One scene for the frontend tests: a frame with its command bar and a view whose drawing uses
// most of the drawing layer (fills, lines, an ellipse, text), so that two renderings of it agree
// only if every pixel is carried across.
#pragma once

#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/window/app.h"
#include "platform_window/window_test_support.h"

namespace frontend_test {

class PatternView : public window_test::CountingView {
 public:
  void OnDraw(gdi::Dc& dc) override;
};

struct Scene {
  window_test::RecordingFrame frame;
  PatternView* view = nullptr;
};

// Builds the scene in the App of this thread; false when a part could not be made.
bool BuildScene(Scene& scene);

// Where two images first differ, as "x, y: (r, g, b) != (r, g, b)", or an empty string when they
// are equal; sizes are compared first. On a difference both are written as PNG files beside each
// other in the build folder, named after the test.
std::string CompareImages(const gdi::Bitmap& expected, const gdi::Bitmap& actual, const std::string& name);

// The image scaled up by an integer factor, nearest neighbour.
gdi::Bitmap ScaleUp(const gdi::Bitmap& image, int factor);

}  // namespace frontend_test

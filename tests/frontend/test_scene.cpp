/*
 * Builds a window with a fixed picture in it and checks copies of that picture pixel by pixel.
 * BuildScene puts the command bar and a PatternView into a frame; when the view is painted, OnDraw
 * composes the pattern off screen and copies it over in one step. A test can then enlarge a
 * reference image with ScaleUp and pass it with a captured one to CompareImages, which goes
 * through ToPng and Describe only when it has a difference to report.
 */
#include "support/ui_targets.h"
#include "test_scene.h"

#include <filesystem>
#include <sstream>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/pen.h"
#include "platform/png/png_file.h"
#include "platform/window/command_bar.h"
#include "platform/window/messages.h"

namespace frontend_test {

namespace {

constexpr int BAR_IMAGE_WIDTH = 22;
constexpr int BAR_IMAGE_HEIGHT = 16;
const std::vector<unsigned> BAR_COMMANDS(kq3test::COMMAND_BAR_BUTTONS.begin(), kq3test::COMMAND_BAR_BUTTONS.end());

// One 22-pixel cell per command, side by side. Red follows x and wraps to 0 at x = 256; green
// follows y and peaks at 15 * 15 = 225, so it stays within a byte.
gdi::Bitmap MakeStrip() {
  gdi::Bitmap strip;
  strip.CreateBitmap(BAR_IMAGE_WIDTH * static_cast<int>(BAR_COMMANDS.size()), BAR_IMAGE_HEIGHT);
  for (int x = 0; x < strip.Width(); ++x) {
    for (int y = 0; y < BAR_IMAGE_HEIGHT; ++y) {
      strip.SetPixel(x, y, gdi::Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 15), 200));
    }
  }
  return strip;
}

// Copies the rows as one block, so it relies on Stride() being exactly three bytes per pixel. An
// invalid bitmap gives an image without pixel data.
png::RgbImage ToPng(const gdi::Bitmap& bitmap) {
  png::RgbImage image{bitmap.Width(), bitmap.Height(), {}};
  if (bitmap.IsValid()) {
    image.rgb.assign(bitmap.Bits(), bitmap.Bits() + static_cast<std::size_t>(bitmap.Stride()) * bitmap.Height());
  }
  return image;
}

// The int{} conversions make the stream print numbers; a bare 8-bit channel would come out as a
// character.
std::string Describe(gdi::Color c) {
  std::ostringstream out;
  out << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
  return out.str();
}

}  // namespace

void PatternView::OnDraw(gdi::Dc& dc) {
  ++draws;
  const gdi::Rect client = GetClientRect();
  gdi::Dc memory;
  memory.CreateCompatibleDC(&dc);
  gdi::Bitmap buffer;
  buffer.CreateCompatibleBitmap(dc, client.Width(), client.Height());
  gdi::Bitmap* oldBitmap = memory.SelectObject(&buffer);
  const gdi::Color bars[] = {gdi::Rgb(0, 0, 128), gdi::Rgb(0, 192, 255), gdi::Rgb(255, 192, 0), gdi::Rgb(128, 64, 128)};
  // Four bars, each 60 wide: i = 3 covers x from 180 to 240.
  for (int i = 0; i < 4; ++i) memory.FillSolidRect({i * 60, 0, i * 60 + 60, 240}, bars[i]);
  gdi::Pen pen;
  pen.CreatePen(gdi::PS_DASH, 1, gdi::Rgb(0, 255, 0));
  gdi::Pen* oldPen = memory.SelectObject(&pen);
  memory.MoveTo(0, 0);
  memory.LineTo(239, 239);
  gdi::Brush brush;
  brush.CreateSolidBrush(gdi::Rgb(255, 0, 0));
  gdi::Brush* oldBrush = memory.SelectObject(&brush);
  memory.Ellipse({150, 20, 230, 90});
  gdi::Font font;
  font.CreatePointFont(80, "System");
  gdi::Font* oldFont = memory.SelectObject(&font);
  // Filled before the text is drawn, which it would otherwise cover.
  memory.FillSolidRect({0, 240, 240, 270}, gdi::Rgb(0, 0, 0));
  memory.SetTextColor(gdi::Rgb(255, 255, 255));
  memory.DrawText("RTC 7/4/2004 09:05:03  Marker #-5", {5, 242, 235, 253}, 0);
  memory.DrawText(" MAIN ", {113, 257, 163, 267}, 0);
  // Must run while the buffer is still selected into memory.
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0);
  // The font, brush, pen and buffer are destroyed before memory, which was declared first, so the
  // old objects go back in while these still exist.
  memory.SelectObject(oldFont);
  memory.SelectObject(oldBrush);
  memory.SelectObject(oldPen);
  memory.SelectObject(oldBitmap);
}

bool BuildScene(Scene& scene) {
  if (!scene.frame.Create()) return false;
  scene.frame.SetWindowText("Vestrel B");
  window::CommandBar& bar = scene.frame.GetCommandBar();
  if (!bar.Create(scene.frame, window::AFX_IDW_TOOLBAR)) return false;
  bar.InsertMenuBar({"File"});
  bar.AddAdornments();
  if (!bar.SetButtons(MakeStrip(), BAR_IMAGE_WIDTH, BAR_IMAGE_HEIGHT, BAR_COMMANDS)) return false;
  // The frame takes ownership; scene.view only points at the view and stays null if an earlier
  // step fails.
  scene.view = static_cast<PatternView*>(
      scene.frame.AdoptView(std::make_unique<PatternView>(), "Pattern", window::AFX_IDW_PANE_FIRST));
  if (scene.view == nullptr) return false;
  scene.frame.SetActiveView(scene.view);
  return true;
}

std::string CompareImages(const gdi::Bitmap& expected, const gdi::Bitmap& actual, const std::string& name) {
  std::string difference;
  if (expected.GetSize() != actual.GetSize()) {
    difference = "sizes differ: " + std::to_string(expected.Width()) + " x " + std::to_string(expected.Height()) +
                 " != " + std::to_string(actual.Width()) + " x " + std::to_string(actual.Height());
  }
  // Sizes that differ have already filled the text, so no pixel is read then. Otherwise the scan
  // goes row by row and stops at the first mismatch.
  for (int y = 0; difference.empty() && y < expected.Height(); ++y) {
    for (int x = 0; difference.empty() && x < expected.Width(); ++x) {
      if (expected.GetPixel(x, y) != actual.GetPixel(x, y)) {
        difference = std::to_string(x) + ", " + std::to_string(y) + ": " + Describe(expected.GetPixel(x, y)) +
                     " != " + Describe(actual.GetPixel(x, y));
      }
    }
  }
  if (!difference.empty()) {
    const std::filesystem::path folder = std::filesystem::path(KQ3_BINARY_DIR) / "test-output";
    // A folder that cannot be made raises no exception, so the difference is still returned.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    png::WritePng((folder / (name + "_expected.png")).string(), ToPng(expected));
    png::WritePng((folder / (name + "_err.png")).string(), ToPng(actual));
    difference += " (images in " + folder.string() + ")";
  }
  return difference;
}

gdi::Bitmap ScaleUp(const gdi::Bitmap& image, int factor) {
  gdi::Bitmap scaled;
  scaled.CreateBitmap(image.Width() * factor, image.Height() * factor);
  for (int y = 0; y < scaled.Height(); ++y) {
    // Integer division repeats each source pixel: with factor 2, x = 2 and 3 both read column 1.
    for (int x = 0; x < scaled.Width(); ++x) scaled.SetPixel(x, y, image.GetPixel(x / factor, y / factor));
  }
  return scaled;
}

}  // namespace frontend_test

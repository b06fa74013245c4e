// What one screen repaint and one display update cost in the software renderer.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/gdi/gdi.h"

namespace {

using gdi::Rgb;

constexpr int CLIENT_WIDTH = 240;
constexpr int CLIENT_HEIGHT = 270;
constexpr int DISPLAY_HEIGHT = 320;

// A .BMP of the graticule's size: 240 x 180, 8 bits, a grid on black.
std::vector<std::uint8_t> GraticuleFile() {
  constexpr int width = 240;
  constexpr int height = 180;
  constexpr int paletteSize = 2;
  const std::size_t pixelOffset = 54 + 4 * paletteSize;
  std::vector<std::uint8_t> file(pixelOffset + static_cast<std::size_t>(width) * height, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, static_cast<std::uint32_t>(pixelOffset));
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  file[26] = 1;
  file[28] = 8;
  put32(46, paletteSize);
  file[54 + 4 + 1] = 255;  // colour 1: bright green
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool grid = (x % 20 == 19 || y % 20 == 0) && (x + y) % 2 == 0;
      file[pixelOffset + static_cast<std::size_t>(y) * width + x] = grid ? 1 : 0;
    }
  }
  return file;
}

// The spectrum screen's repaint in outline: fill, background picture, a shade, labels and traces
// in several pens, the marker rings' ellipse, the footer, all into a memory context.
void BM_ScreenRepaint(benchmark::State& state) {
  gdi::Dc memory;
  memory.CreateCompatibleDC(nullptr);
  gdi::Bitmap offscreen;
  offscreen.CreateBitmap(CLIENT_WIDTH, CLIENT_HEIGHT);
  memory.SelectObject(&offscreen);
  gdi::Bitmap graticule;
  graticule.LoadDib(GraticuleFile());
  gdi::Dc pictureDc;
  pictureDc.CreateCompatibleDC(&memory);
  pictureDc.SelectObject(&graticule);

  gdi::Pen pens[4];
  pens[0].CreatePen(gdi::PS_SOLID, 1, Rgb(0, 192, 255));
  pens[1].CreatePen(gdi::PS_DASH, 1, Rgb(0, 0, 192));
  pens[2].CreatePen(gdi::PS_SOLID, 2, Rgb(255, 255, 0));
  pens[3].CreatePen(gdi::PS_SOLID, 5, Rgb(128, 64, 128));
  gdi::Brush black;
  black.CreateSolidBrush(Rgb(0, 0, 0));
  gdi::Font font;
  font.CreatePointFont(80, "System");
  memory.SelectObject(&font);
  memory.SelectObject(&black);
  const std::string labels[] = {"Marker: 2448 MHz", "-48 dBm", "TRACE 1", "VISIBLE", "PEAK HOLD", "12/31/2004",
                                "09:05:03", "Marker #-5", "DWN CH", "SINGLE"};

  for (auto _ : state) {
    memory.FillSolidRect({0, 0, CLIENT_WIDTH, CLIENT_HEIGHT}, Rgb(0, 0, 0));
    memory.StretchBlt(0, 20, 240, 180, &pictureDc, 0, 0, 240, 180);
    memory.FillSolidRect({53, 40, 101, 180}, Rgb(96, 96, 96));
    for (int i = 0; i < 50; ++i) {
      memory.SelectObject(&pens[i % 4]);
      memory.MoveTo(22 + i * 4, 180 - (i * 37) % 140);
      memory.LineTo(26 + i * 4, 180 - (i * 53) % 140);
    }
    memory.SelectObject(&pens[3]);
    memory.Ellipse({90, 70, 150, 120});
    memory.SetTextColor(Rgb(255, 255, 255));
    memory.SetBkColor(Rgb(0, 0, 128));
    for (int i = 0; i < 30; ++i) {
      const int top = (i * 9) % 260;
      memory.DrawText(labels[i % 10], {(i % 3) * 80, top, (i % 3) * 80 + 80, top + 11}, gdi::DT_LEFT);
    }
    benchmark::DoNotOptimize(offscreen.Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenRepaint);

// Copying the whole display between two 240 x 320 bitmaps, as each update of the window does.
void BM_FrameCopy(benchmark::State& state) {
  gdi::Bitmap from;
  gdi::Bitmap to;
  from.CreateBitmap(CLIENT_WIDTH, DISPLAY_HEIGHT);
  to.CreateBitmap(CLIENT_WIDTH, DISPLAY_HEIGHT);
  gdi::Dc source;
  gdi::Dc target;
  source.CreateCompatibleDC(nullptr);
  target.CreateCompatibleDC(nullptr);
  source.SelectObject(&from);
  target.SelectObject(&to);
  for (auto _ : state) {
    target.BitBlt(0, 0, CLIENT_WIDTH, DISPLAY_HEIGHT, &source, 0, 0);
    benchmark::DoNotOptimize(to.Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy);

// Pictures are decoded again on every draw, so the decoder is part of a repaint too.
void BM_LoadDib(benchmark::State& state) {
  const std::vector<std::uint8_t> file = GraticuleFile();
  for (auto _ : state) {
    gdi::Bitmap bitmap;
    benchmark::DoNotOptimize(bitmap.LoadDib(file));
  }
}
BENCHMARK(BM_LoadDib);

}  // namespace

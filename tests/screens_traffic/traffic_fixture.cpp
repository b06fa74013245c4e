/*
 * Lets the traffic-screen tests feed the model and judge what a screen has drawn, pixel by pixel.
 * Frames and records go into the table under a guard; a screen then draws into a Canvas, a bitmap
 * in memory. ShowsText draws the expected text into a second Canvas and compares the two, while
 * IsSameAs and IsFilled compare with another Canvas or one colour. The comparisons are exact and
 * name the first pixel that differs.
 */
#include "traffic_fixture.h"

#include "model/board_mode.h"
#include "model/text_field.h"
#include "platform/gdi/font.h"
#include "platform/png/png_file.h"
#include "ui/screen_fonts.h"

namespace traffic_test {

Canvas::Canvas() {
  dc.CreateCompatibleDC(nullptr);
  // The 30 rows below the 240 of the background bitmap hold the footer with the soft keys.
  bitmap.CreateBitmap(240, 270);
  dc.SelectObject(&bitmap);
}

std::string Canvas::SavePng(const std::filesystem::path& path) const {
  png::RgbImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const gdi::Color c = At(x, y);
      image.rgb.insert(image.rgb.end(), {c.r, c.g, c.b});
    }
  }
  return png::WritePng(path.string(), image);
}

void TrafficScreenTest::MeasureFrame(std::int8_t rssi, const Profile& profile) {
  {
    // The guard ends with the inner block, before the frame is marked as new. The frame counts as
    // intact at 11 Mb/s, so it adds nothing to the errors.
    model::TableGuard guard(table);
    model::RecordSelectedApFrame(state.Tracking(guard), rssi, profile, model::RATE_11MBPS, 1);
  }
  state.MarkSelectedApUpdated();
}

void TrafficScreenTest::AddRecord(std::int16_t channel, std::int16_t rssi) {
  model::TableGuard guard(table);
  model::ApRecord* record = guard.NewRecord();
  ASSERT_NE(record, nullptr);
  // The number grows with the table, so records added one after another differ; the first digits
  // and four more make the twelve of an address.
  const std::string mac = "02000000" + std::to_string(1000 + guard.CountRecords());
  model::CopyText(record->mac, mac.c_str());
  record->rssi = rssi;
  record->channel = channel;
  record->kind = model::KIND_ACCESS_POINT;
  record->seen = 1;
  guard.InsertSorted(record);
}

// Rows from 240 down are not touched, so footer text is checked against a plain colour.
void TrafficScreenTest::DrawBackground(int bitmapId, Canvas& canvas) { kit.DrawBitmap(canvas.dc, bitmapId, 0, 0, 240, 240); }

::testing::AssertionResult TrafficScreenTest::ShowsText(const Canvas& canvas, std::string_view text,
                                                        const gdi::Rect& rect, gdi::Color fg, gdi::Color bg,
                                                        const TextCheck& check) {
  Canvas reference;
  if (check.under) {
    reference.dc.BitBlt(0, 0, 240, 270, &check.under->dc, 0, 0);
  } else {
    reference.dc.FillSolidRect(rect, bg);
  }
  // Declared outside the block because the font must still exist when the text is drawn with it.
  gdi::Font font;
  if (check.tenthsOfPoint != 0) {
    font.CreatePointFont(check.tenthsOfPoint, ui::SYSTEM_FACE, &reference.dc);
    reference.dc.SelectObject(&font);
  }
  reference.dc.SetTextColor(fg);
  reference.dc.SetBkColor(bg);
  reference.dc.DrawText(text, rect, 0);
  // The text is always laid out in the full rectangle; a probe only narrows the part that is
  // compared.
  const gdi::Rect probe = check.probe.value_or(rect);
  for (int y = probe.top; y < probe.bottom; ++y) {
    for (int x = probe.left; x < probe.right; ++x) {
      if (canvas.At(x, y) != reference.At(x, y))
        return ::testing::AssertionFailure() << "\"" << text << "\" differs first at (" << x << ", " << y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TrafficScreenTest::IsSameAs(const Canvas& canvas, const Canvas& expected,
                                                       const gdi::Rect& rect) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (canvas.At(x, y) != expected.At(x, y))
        return ::testing::AssertionFailure() << "differs first at (" << x << ", " << y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TrafficScreenTest::IsFilled(const Canvas& canvas, const gdi::Rect& rect,
                                                       gdi::Color color) {
  // Right and bottom are exclusive, so an empty rectangle passes without a pixel being looked at.
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (canvas.At(x, y) != color) return ::testing::AssertionFailure() << "differs first at (" << x << ", " << y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace traffic_test

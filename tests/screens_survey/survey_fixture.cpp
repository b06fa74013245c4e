/*
 * Fills the access point table, copies the authorisation lists out and compares drawn screens with
 * reference drawings. Table access goes through a TableGuard held for the whole operation. Text is
 * checked by drawing the expected words into a second canvas and comparing pixels, so no stored
 * images are needed.
 */
#include "survey_fixture.h"

#include "model/text_field.h"
#include "platform/gdi/font.h"
#include "platform/window/messages.h"
#include "ui/screen_fonts.h"

namespace survey_test {

// The bitmap has to be selected into the context, since At reads the pixels from the bitmap
// itself.
Canvas::Canvas() {
  dc.CreateCompatibleDC(nullptr);
  bitmap.CreateBitmap(240, 270);
  dc.SelectObject(&bitmap);
}

void SurveyScreenTest::AddRecord(const RecordFields& fields) {
  model::TableGuard guard(table);
  model::ApRecord* record = guard.NewRecord();
  ASSERT_NE(record, nullptr);
  model::CopyText(record->mac, fields.mac);
  model::CopyText(record->ssid, fields.ssid);
  record->rssi = fields.rssi;
  record->channel = fields.channel;
  record->kind = fields.kind;
  record->privacy = fields.privacy;
  record->unauthorized = fields.unauthorized;
  record->protection = fields.protection;
  record->seen = 1;
  // Insertion comes last because the position depends on fields filled in above, such as the
  // level.
  guard.InsertSorted(record);
}

namespace {

std::vector<std::string> EntriesOf(const model::MacList& list) {
  std::vector<std::string> entries;
  for (std::uint32_t i = 0; i < list.count; ++i) entries.emplace_back(list.entries[i]);
  return entries;
}

}  // namespace

std::vector<std::string> SurveyScreenTest::AuthEntries() {
  model::TableGuard guard(table);
  // The entries are copied into strings while the guard is held, so the result stays valid after
  // its release.
  return EntriesOf(state.AuthList(guard));
}

std::vector<std::string> SurveyScreenTest::UnauthEntries() {
  model::TableGuard guard(table);
  return EntriesOf(state.UnauthList(guard));
}

void SurveyScreenTest::Draw(window::View& view, Canvas& canvas) { view.OnDraw(canvas.dc); }

::testing::AssertionResult SurveyScreenTest::ShowsText(const Canvas& canvas, std::string_view text,
                                                       const gdi::Rect& rect, unsigned format, gdi::Color fg,
                                                       gdi::Color bg, TextFont font) {
  Canvas reference;
  gdi::Font small;
  if (font == TextFont::Small) {
    ui::CreateSmallFont(small, reference.dc);
    reference.dc.SelectObject(&small);
  }
  reference.dc.FillSolidRect(rect, bg);
  reference.dc.SetTextColor(fg);
  reference.dc.SetBkColor(bg);
  reference.dc.DrawText(text, rect, format);
  // Right and bottom edges are exclusive. The scan goes row by row, so the reported pixel is the
  // leftmost one in the topmost differing row.
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (canvas.At(x, y) != reference.At(x, y)) {
        return ::testing::AssertionFailure() << "\"" << text << "\" differs first at (" << x << ", " << y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace survey_test

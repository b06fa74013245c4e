#include "screens/stations.h"

#include <cstdio>
#include <memory>

#include "model/announced_security.h"
#include "model/board_mode.h"
#include "model/receiver_access.h"
#include "model/text_field.h"
#include "platform/gdi/font.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/station_taps.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_kit.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

const window::ViewClassRegistrar registrar(ui::STATIONS_CLASS, [] { return std::make_unique<Stations>(); });
const bool formRegistered = res::RegisterDialog(IDD_STATIONS_FORM, res::DialogTemplate{});

// A row opens the multipath screen under its own child-window identifier.
constexpr int kMultipathChildId = 10;
constexpr int kChannelCellWidth = 17;

constexpr gdi::Rect kStripOutline{1, 22, 238, 44};
constexpr gdi::Rect kLeftSideBar{0, 20, 1, 67};
constexpr gdi::Rect kRightSideBar{239, 20, 240, 67};
constexpr gdi::Rect kSurveyAllOutline{1, 45, 238, 67};
constexpr gdi::Rect kSeparator{0, 65, 240, 71};
constexpr gdi::Rect kSurveyAllText{50, 47, 200, 62};
constexpr gdi::Rect kHeadingBand{0, 71, 240, 95};
constexpr gdi::Rect kListFrame{0, 95, 240, 245};
constexpr gdi::Rect kFooterBand{0, 221, 240, 244};
constexpr gdi::Rect kPageText{0, 223, 120, 237};
constexpr gdi::Rect kItemText{121, 223, 240, 237};
constexpr int kColumnLines[] = {23, 47, 202};
constexpr int kRowLines[] = {120, 145, 170, 195, 220};
constexpr int kColumnLinesTop = 71;
constexpr int kColumnLinesBottom = 220;

struct Heading {
  const char* text;
  gdi::Rect rect;
};
constexpr Heading kHeadings[] = {
    {"#", {5, 72, 25, 82}},      {"TYP", {5, 84, 25, 94}},   {"CH#", {25, 72, 45, 82}},
    {"AUT", {25, 84, 45, 94}},   {"MAC", {50, 72, 200, 82}}, {"SSID", {50, 84, 200, 94}},
    {"RSSI", {205, 72, 235, 82}}, {"WEP", {205, 84, 235, 94}},
};

// Each row's two lines: the first at 25r + 72, the second at 25r + 84, ten pixels high.
constexpr int FirstLineTop(int row) { return 25 * row + 72; }
constexpr int SecondLineTop(int row) { return 25 * row + 84; }
constexpr gdi::Rect Cell(int left, int right, int top) { return {left, top, right, top + 10}; }

gdi::Rect ChannelCell(int channel) {
  return {kChannelCellWidth * channel - 16, 22, kChannelCellWidth * channel + 1, 44};
}

}  // namespace

Stations::Stations() : ui::ScreenView(IDD_STATIONS_FORM) { static_cast<void>(formRegistered); }

Stations::~Stations() = default;

void Stations::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();

  gdi::Font smallFont;
  ui::CreateSmallFont(smallFont, dc);

  dc.FillRect(client, &palette_.amberBrush);
  DrawChannelStrip(dc);

  // The channel numbers above and the survey-all caption are in the context's own font; the
  // small font starts with the headings.
  gdi::Font* previousFont = dc.SelectObject(&smallFont);
  DrawHeadings(dc);

  DrawListGrid(dc);

  const model::ReceiverReadings* state = Collaborators().readings;
  const bool singleChannel = state && state->Link().boardMode == model::MODE_ONE_CHANNEL;
  channelFilter = singleChannel ? state->Measured().tunedChannel.load() : 0;
  firstItem = static_cast<std::uint16_t>((page - 1) * rowsPerPage + 1);
  rowValid.fill(false);
  StationPage listed;
  if (state) {
    const StationFilter filter{static_cast<std::int16_t>(channelFilter), state->Switches().allStationMode != 0};
    listed = ReadStationPage(state->Table(), filter, firstItem);
  }
  rowsDrawn = static_cast<std::uint16_t>(listed.rowsDrawn);
  for (int i = 0; i < listed.rowsDrawn; ++i) {
    RememberRow(i + 1, listed.rows[i]);
    DrawRow(dc, i + 1, listed.rows[i]);
  }
  listedCount_ = listed.listedCount;
  lastPage = IsLastPage(firstItem, rowsDrawn, listed.listedCount);
  DrawPageTexts(dc, listed.listedCount);

  // The station list keeps the clock line even while a GPS receiver reports.
  if (const ui::ScreenKit* kit = Collaborators().kit) {
    ui::DrawStatusLine(dc, Collaborators());
    kit->DrawSoftKeys(dc, ui::SOFT_KEYS_STATIONS);
  }
  paint.CopyToTarget();
  dc.SelectObject(previousFont);
}

void Stations::DrawChannelStrip(gdi::Dc& dc) {
  const model::ReceiverReadings* state = Collaborators().readings;
  const int tuned = state ? state->Measured().tunedChannel.load() : 1;

  gdi::Pen* previousPen = dc.SelectObject(&palette_.darkGreenPen);
  gdi::Brush* previousBrush = dc.SelectObject(&palette_.amberBrush);
  dc.Rectangle(kStripOutline);
  dc.MoveTo(0, 21);
  dc.LineTo(240, 21);
  for (int c = model::FIRST_CHANNEL; c <= model::LAST_CHANNEL; ++c) {
    dc.MoveTo(kChannelCellWidth * c, 22);
    dc.LineTo(kChannelCellWidth * c, 44);
  }
  if (model::IsChannel(tuned)) dc.FillRect(ChannelCell(tuned), &palette_.darkGreenBrushC);

  for (int c = model::FIRST_CHANNEL; c <= model::LAST_CHANNEL; ++c) {
    const bool isTuned = c == tuned;
    dc.SetTextColor(isTuned ? ui::WHITE : ui::BLACK);
    dc.SetBkColor(isTuned ? ui::DARK_GREEN : ui::AMBER);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", c);
    dc.DrawText(number, {kChannelCellWidth * c - 15, 25, kChannelCellWidth * c - 1, 40}, 0);
  }

  dc.FillRect(kLeftSideBar, &palette_.darkGreenBrushC);
  dc.FillRect(kRightSideBar, &palette_.darkGreenBrushC);
  dc.Rectangle(kSurveyAllOutline);
  dc.FillRect(kSeparator, &palette_.darkGreenBrushC);
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::AMBER);
  dc.DrawText("SURVEY ALL CHANNELS", kSurveyAllText, 0);

  dc.SelectObject(previousBrush);
  dc.SelectObject(previousPen);
}

void Stations::DrawHeadings(gdi::Dc& dc) {
  dc.FillRect(kHeadingBand, &palette_.skyBlueBrush);
  gdi::Pen* previousPen = dc.SelectObject(&palette_.blackPen);
  dc.MoveTo(0, 71);
  dc.LineTo(240, 71);
  dc.SelectObject(previousPen);
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::SKY_BLUE);
  for (const Heading& heading : kHeadings) dc.DrawText(heading.text, heading.rect, 0);
}

void Stations::DrawListGrid(gdi::Dc& dc) {
  gdi::Pen* previousPen = dc.SelectObject(&palette_.blackPen);
  gdi::Brush* previousBrush = dc.SelectObject(&palette_.amberBrush);
  dc.Rectangle(kListFrame);
  for (int x : kColumnLines) {
    dc.MoveTo(x, kColumnLinesTop);
    dc.LineTo(x, kColumnLinesBottom);
  }
  for (int y : kRowLines) {
    dc.MoveTo(0, y);
    dc.LineTo(240, y);
  }
  dc.FillRect(kFooterBand, &palette_.blackBrushB);
  dc.SelectObject(previousBrush);
  dc.SelectObject(previousPen);
}

void Stations::DrawRow(gdi::Dc& dc, int row, const StationRow& record) {
  const int y1 = FirstLineTop(row);
  const int y2 = SecondLineTop(row);
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::AMBER);
  char text[32];
  std::snprintf(text, sizeof text, "%d", record.itemNumber);
  dc.DrawText(text, Cell(5, 20, y1), 0);
  dc.DrawText(record.kind == model::KIND_ACCESS_POINT ? "AP" : "", Cell(5, 20, y2), 0);
  std::snprintf(text, sizeof text, "%d", record.channel);
  dc.DrawText(text, Cell(25, 45, y1), 0);
  dc.DrawText(record.unauthorized == 1 ? "UN" : "", Cell(25, 45, y2), 0);
  dc.DrawText(record.mac, Cell(50, 200, y1), 0);
  dc.DrawText(record.ssid, Cell(50, 200, y2), 0);
  std::snprintf(text, sizeof text, "%d", record.rssi);
  dc.DrawText(text, Cell(205, 235, y1), 0);
  // What the beacon announces rather than "WEP" for every network with the Privacy bit; the
  // widest words, "WPA2" and "WPA3", take 24 of the cell's 30 pixels in the small face.
  dc.DrawText(model::ProtectionName(model::RecordProtection(record.protection, record.privacy)), Cell(205, 235, y2), 0);
}

void Stations::DrawPageTexts(gdi::Dc& dc, int listedCount) {
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::BLACK);
  char text[64];
  std::snprintf(text, sizeof text, "<< PAGE %d OF %d >>", page, PageCount(listedCount));
  dc.DrawText(text, kPageText, gdi::DT_CENTER);
  if (listedCount == 1) {
    std::snprintf(text, sizeof text, " << %d Item >>", listedCount);
  } else {
    std::snprintf(text, sizeof text, " << %d Items >>", listedCount);
  }
  dc.DrawText(text, kItemText, gdi::DT_CENTER);
}

void Stations::RememberRow(int row, const StationRow& record) {
  model::CopyText(rowMac[row].data(), rowMac[row].size(), record.mac);
  model::CopyText(rowSsid[row].data(), rowSsid[row].size(), record.ssid);
  rowChannel[row] = record.channel;
  rowValid[row] = true;
}

void Stations::OnLButtonDown(unsigned flags, gdi::Point point) {
  if (const std::optional<StationTap> tap = StationTapAt(point)) {
    Host().PlaySound(ui::Sound::Ping);
    if (tap->area == StationTap::Area::Channel) {
      SelectChannel(tap->number);
    } else {
      SelectRow(tap->number);
    }
  }
  // Taps only change what the list shows; the next repaint, which follows every board message,
  // shows it.
  ui::HandleIncTap(point, Collaborators());
  window::FormView::OnLButtonDown(flags, point);
}

void Stations::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_STATIONS, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

void Stations::PreviousPage() {
  if (page > 1) --page;
}

void Stations::NextPage() {
  if (!lastPage) {
    ++page;
    // Until the next repaint says otherwise, the new page is the last when it reaches the last
    // item listed, so a second quick press cannot run past the end to an empty page.
    lastPage = page * rowsPerPage >= listedCount_;
  }
}

void Stations::SelectChannel(int channel) {
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  // A refused change is counted by the link; the list is cleared for the new choice all the same.
  const ui::ScreenCollaborators& collaborators = Collaborators();
  const auto number = static_cast<std::uint8_t>(channel);
  static_cast<void>(model::IsChannel(channel) ? RequestChannelForScreen(collaborators, number, model::MODE_ONE_CHANNEL)
                                              : SetBoardModeForScreen(collaborators, model::MODE_SCAN_ALL));
  state->Table().ClearRecords();
}

void Stations::SelectRow(int row) {
  if (row < 1 || row >= kRowSlots || !rowValid[row]) return;
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  const auto channel = static_cast<std::uint8_t>(rowChannel[row] & 0xFF);
  // A record's channel is always a real one; should the board ever report another, the board
  // still goes to single-channel mode, on the channel it has.
  const ui::ScreenCollaborators& collaborators = Collaborators();
  static_cast<void>(model::IsChannel(channel) ? RequestChannelForScreen(collaborators, channel, model::MODE_ONE_CHANNEL)
                                              : SetBoardModeForScreen(collaborators, model::MODE_ONE_CHANNEL));
  state->SelectAp(rowMac[row].data(), rowSsid[row].data());
  Host().SwitchScreen(ui::MULTIPATH_CLASS, kMultipathChildId, ui::SCREEN_MULTIPATH);
}

}  // namespace screens

#include "screens/options.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "model/receiver_access.h"
#include "platform/res/resources.h"
#include "platform/sys/file_root.h"
#include "platform/window/bitmap_button.h"
#include "platform/window/message_box.h"
#include "platform/window/view_factory.h"
#include "record/capture_log.h"
#include "screens/free_space_text.h"
#include "screens/options_form.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"

namespace screens {
namespace {

const window::ViewClassRegistrar registrar(ui::OPTIONS_CLASS, [] { return std::make_unique<Options>(); });
const bool formRegistered = res::RegisterDialog(IDD_OPTIONS_FORM, OptionsFormTemplate());

constexpr gdi::Rect kFreeSpaceRect{5, 150, 235, 170};
constexpr char kLogClearQuestion[] = "This will erase your log file. Are you sure?";
constexpr char kLogClearCaption[] = "Clear log file";

void Flip(std::atomic<std::uint8_t>& flag) { flag = flag ? 0 : 1; }

}  // namespace

Options::Options() : ui::ScreenView(IDD_OPTIONS_FORM) { static_cast<void>(formRegistered); }

Options::~Options() = default;

void Options::OnInitialUpdate() {
  window::FormView::OnInitialUpdate();
  auto* logClear = GetControl<window::BitmapButton>(IDC_LOG_CLEAR);
  if (logClear && !logClear->HasFaces()) logClear->AutoLoad();
}

void Options::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();
  dc.FillSolidRect(client, ui::WHITE);

  // Read on every repaint, so the line follows the capture log as it grows.
  std::optional<std::uint64_t> available;
  if (const sys::FileRoot* files = Collaborators().files) {
    if (const std::optional<sys::DiskSpace> space = files->FreeSpace()) available = space->availableToCaller;
  }
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::WHITE);
  dc.DrawText(FreeSpaceText(available), kFreeSpaceRect, 0);

  paint.CopyToTarget();
}

bool Options::OnCommand(unsigned id) {
  model::ReceiverRequests* state = Collaborators().requests;
  switch (id) {
    case IDC_ENABLE_LOG:
      OnEnableLog();
      return true;
    case IDC_ENABLE_SECURITY:
      if (state) Flip(state->Switches().securityEnabled);
      return true;
    case IDC_ALL_STATION_MODE:
      if (state) Flip(state->Switches().allStationMode);
      return true;
    case IDC_ENABLE_TESSEL:
      OnEnableTessel();
      return true;
    case IDC_LOG_CLEAR:
      OnLogClear();
      return true;
    default:
      return window::FormView::OnCommand(id);
  }
}

// Switching logging off writes out what was captured while it was on: nothing else would, and
// the records would be lost at exit.
void Options::OnEnableLog() {
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  Flip(state->Switches().logEnabled);
  if (!state->Switches().logEnabled && Collaborators().captureLog) Collaborators().captureLog->Flush();
}

// Switching the interface off only stops new records; the link keeps its thread and connection.
void Options::OnEnableTessel() {
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  if (state->Switches().tesselEnabled) {
    state->Switches().tesselEnabled = 0;
    return;
  }
  state->Switches().tesselEnabled = 1;
  if (Collaborators().companion) Collaborators().companion->StartLink();
}

void Options::OnLogClear() {
  const int answer =
      window::MessageBox(this, kLogClearQuestion, kLogClearCaption, window::MB_YESNO | window::MB_ICONQUESTION);
  if (answer != window::IDYES) return;
  const sys::FileRoot* files = Collaborators().files;
  const std::filesystem::path log = files ? files->Map(record::CAPTURE_LOG_PATH) : std::filesystem::path();
  // A log that is not there is as cleared as one that was deleted.
  std::error_code ignored;
  if (!log.empty()) std::filesystem::remove(log, ignored);
  // The free space it gave back shows at the next repaint.
}

}  // namespace screens

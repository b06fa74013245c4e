#include "app/automation_bridge.h"

#include "app/kq3_app.h"
#include "app/process_objects.h"
#include "gps/gps_state.h"
#include "link/board_link.h"
#include "model/json_text.h"
#include "model/receiver_state.h"
#include "model/state_json.h"
#include "record/capture_log.h"
#include "screens/main_menu_buttons.h"
#include "ui/screen_classes.h"

#include <cstring>

namespace app {
namespace {

using nlohmann::json;

// The UI thread may sit in the two-second start-up pause or a long repaint; a request waits
// this long for it before it gives up.
constexpr int kUiTimeoutMs = 10000;

// The length passed counts the terminating zero, which c_str() guarantees.
std::string Utf8(const std::string& latin1) { return model::Latin1ToUtf8(latin1.c_str(), latin1.size() + 1); }

png::RgbImage ToImage(const gdi::Bitmap& bitmap) {
  png::RgbImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  // Rows are copied one by one because the bitmap's stride may be larger than width * 3. With
  // width 5 and a stride of 16, row 2 goes from offset 32 to offset 30. The bytes keep their order
  // within a pixel.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.rgb.data() + static_cast<std::size_t>(y) * rowBytes,
                bitmap.Bits() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.Stride()), rowBytes);
  return image;
}

json ControlToJson(const window::ControlInfo& c) {
  json items = json::array();
  for (const auto& item : c.items) items.push_back(Utf8(item));
  return {{"id", c.id},
          {"kind", c.kind},
          {"caption", Utf8(c.caption)},
          {"rect", {c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}},
          {"checked", c.checked},
          {"text", Utf8(c.text)},
          {"items", items},
          {"selection", c.selection}};
}

// The main menu draws its five buttons as pictures, not as controls; they are listed all the same,
// under their picture's number, so that a client can find them as it finds a form's buttons.
// `rect` is where a tap counts (strictly inside it), `picture` where the picture is drawn.
json PictureButtonToJson(const screens::MenuButton& b) {
  return {{"id", b.bitmapId},
          {"kind", "picture"},
          {"caption", std::string(b.label)},
          {"rect", {b.tapArea.left, b.tapArea.top, b.tapArea.right, b.tapArea.bottom}},
          {"picture", {b.pictureRect.left, b.pictureRect.top, b.pictureRect.right, b.pictureRect.bottom}},
          {"screen", b.screenNumber},
          {"checked", false},
          {"text", ""},
          {"items", json::array()},
          {"selection", -1}};
}

const screens::MenuButton* PictureButton(int id) {
  for (const screens::MenuButton& b : screens::MENU_BUTTONS_IN_DRAWING_ORDER) {
    if (b.bitmapId == id) return &b;
  }
  return nullptr;
}

}  // namespace

void AutomationBridge::Tap(int x, int y) { app_.PostClientTap({x, y}); }
void AutomationBridge::Key(int virtualKey) { app_.PostKey(static_cast<unsigned>(virtualKey)); }
void AutomationBridge::Command(int id) { app_.PostCommand(static_cast<unsigned>(id)); }
void AutomationBridge::Text(const std::string& text) { app_.PostText(text); }
bool AutomationBridge::WaitIdle(int timeoutMs) { return app_.WaitIdle(timeoutMs); }

std::optional<png::RgbImage> AutomationBridge::Capture(control::CaptureArea area) {
  const gdi::Bitmap bitmap =
      area == control::CaptureArea::Display ? automation_.CopyDisplay() : automation_.CopyClientArea();
  if (!bitmap.IsValid()) return std::nullopt;
  return ToImage(bitmap);
}

json AutomationBridge::State() {
  auto state = app_.RunOnUiThread(
      [this]() -> json {
        json answer;
        CKq3App* application = TheApp();
        CMainFrame* frame = application ? application->MainFrame() : nullptr;
        answer["screen"] = frame ? frame->m_currentScreen : 0;
        answer["view"] = automation_.ActiveViewClassName();
        answer["paints"] = app_.PaintCount();
        if (g_pReceiverState)
          answer.update(model::ModelToJson(*g_pReceiverState, gps::g_pGps, g_pBoardLink, record::g_pCaptureLog));
        return answer;
      },
      kUiTimeoutMs);
  json answer = state.value_or(json::object());
  answer["dialogs"] = Dialogs();
  return answer;
}

json AutomationBridge::Dialogs() {
  json boxes = json::array();
  for (const auto& box : automation_.OpenBoxes())
    boxes.push_back({{"text", Utf8(box.text)}, {"caption", Utf8(box.caption)}, {"buttons", box.buttons}});
  return boxes;
}

std::string AutomationBridge::AnswerDialog(const std::string& button) { return automation_.AnswerNewestBox(button); }

json AutomationBridge::Controls() {
  json controls = json::array();
  for (const auto& c : automation_.ActiveFormControls()) controls.push_back(ControlToJson(c));
  if (automation_.ActiveViewClassName() == ui::MAIN_CLASS) {
    for (const screens::MenuButton& b : screens::MENU_BUTTONS_IN_DRAWING_ORDER) {
      controls.push_back(PictureButtonToJson(b));
    }
  }
  return controls;
}

std::string AutomationBridge::ClickControl(int id, std::optional<int> selectItem) {
  const screens::MenuButton* picture = PictureButton(id);
  // A picture's number counts only while the main menu is showing; on another screen the same id
  // may belong to a form's control, so the window layer decides.
  if (picture == nullptr || automation_.ActiveViewClassName() != ui::MAIN_CLASS) {
    return automation_.ClickControl(id, selectItem);
  }
  if (selectItem) return "control " + std::to_string(id) + " is not a list box";
  // The tap below is only posted and reports nothing back, so an open box has to be refused here,
  // where the caller can still be told.
  if (!automation_.OpenBoxes().empty()) return "a message box is open";
  // A tap at the centre of its area, queued like a person's.
  const gdi::Rect& area = picture->tapArea;
  // Halving rounds down: edges 10 and 71 give 40. The point stays strictly inside, as a tap must,
  // for an area at least 2 wide and 2 high.
  Tap((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  return {};
}

void AutomationBridge::Quit() { app_.Quit(0); }

}  // namespace app

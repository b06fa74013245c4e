/*
 * Inspects and drives the user interface from any thread by running each request on the UI thread
 * and waiting, without a time limit, for its result. When the App quits first, a request yields an
 * empty value or, where it reports errors as text, UI_GONE; an empty error text means success.
 * Taps are only queued, while list selections and box answers are made within the call.
 */
#include "platform/window/automation.h"

#include "platform/window/app.h"
#include "platform/window/button_control.h"
#include "platform/window/display.h"
#include "platform/window/form_view.h"
#include "platform/window/frame_wnd.h"
#include "platform/window/input_router.h"
#include "platform/window/list_box.h"
#include "platform/window/message_box_list.h"
#include "platform/window/screen_geometry.h"

namespace window {

namespace {

// Null when there is no main frame, no active view, or a view that is not a form; casting a null
// view gives null too.
FormView* ActiveForm(App& app) {
  FrameWnd* frame = app.MainFrame();
  if (frame == nullptr) return nullptr;
  return dynamic_cast<FormView*>(frame->GetActiveView());
}

constexpr const char* UI_GONE = "the user interface is not running";

}  // namespace

std::vector<MessageBoxInfo> Automation::OpenBoxes() {
  return app_.RunOnUiThread([this] { return app_.Boxes().Snapshot(); }).value_or(std::vector<MessageBoxInfo>{});
}

// A modal box's nested loop still runs queued tasks, so this request gets through while the UI
// thread waits for the answer.
std::string Automation::AnswerNewestBox(std::string_view button) {
  return app_
      .RunOnUiThread([this, name = std::string(button)] {
        std::string error = app_.Boxes().AnswerNewest(name);
        if (error.empty()) app_.RequestPaint();
        return error;
      })
      .value_or(UI_GONE);
}

std::vector<ControlInfo> Automation::ActiveFormControls() {
  return app_
      .RunOnUiThread([this] {
        FormView* form = ActiveForm(app_);
        return form != nullptr ? form->DescribeControls() : std::vector<ControlInfo>{};
      })
      .value_or(std::vector<ControlInfo>{});
}

std::string Automation::ClickControl(int id, std::optional<int> selectItem) {
  return app_
      .RunOnUiThread([this, id, selectItem]() -> std::string {
        FormView* form = ActiveForm(app_);
        if (form == nullptr) return "the active view is not a form";
        Control* control = form->GetControl<Control>(id);
        if (control == nullptr || !control->IsWindowVisible()) return "no control " + std::to_string(id);
        // Matters most for the list branch: it sets the selection directly, bypassing the input
        // queue, where a modal box would stop it.
        if (app_.Boxes().AnyModalOpen()) return "a message box is open";
        if (selectItem) {
          auto* list = dynamic_cast<ListBox*>(control);
          if (list == nullptr) return "control " + std::to_string(id) + " is not a list box";
          // With 3 items, 0 to 2 pass; -1 and 3 are refused.
          if (*selectItem < 0 || *selectItem >= list->GetCount()) {
            return "list box " + std::to_string(id) + " has no item " + std::to_string(*selectItem);
          }
          app_.Input().SetFocus(list);
          list->SetCurSel(*selectItem);
          return {};
        }
        const gdi::Rect rect = control->DisplayRect();
        const gdi::Point centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        // A worker's box lying over the control would take the tap (and might be answered by it).
        if (app_.Boxes().Covers(centre)) return "a message box covers control " + std::to_string(id);
        // Queued like a real tap, so that a button which opens a modal box does not hold up the
        // caller until the box is answered.
        app_.PostTap(centre);
        // Says only that the tap was posted; its effects come after this task has returned.
        return {};
      })
      .value_or(UI_GONE);
}

gdi::Bitmap Automation::CopyDisplay() {
  // The pixels are copied on the UI thread, where painting happens, so no repaint can change them
  // midway.
  std::optional<gdi::Bitmap> copy =
      app_.RunOnUiThread([this] { return CopyBitmap(app_.GetDisplay().Presented()); });
  return copy ? std::move(*copy) : gdi::Bitmap{};
}

gdi::Bitmap Automation::CopyClientArea() {
  std::optional<gdi::Bitmap> copy =
      app_.RunOnUiThread([this] { return CopyBitmapRect(app_.GetDisplay().Presented(), CLIENT_AREA_RECT); });
  return copy ? std::move(*copy) : gdi::Bitmap{};
}

// Empty when there is no frame or no active view, and also when the App quits first.
std::string Automation::ActiveViewClassName() {
  return app_
      .RunOnUiThread([this] {
        FrameWnd* frame = app_.MainFrame();
        View* view = frame != nullptr ? frame->GetActiveView() : nullptr;
        return view != nullptr ? view->ClassName() : std::string();
      })
      .value_or(std::string());
}

}  // namespace window

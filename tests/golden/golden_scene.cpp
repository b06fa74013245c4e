/*
 * Feeds board messages and user input to the screens and turns the result into pictures. Send
 * passes data through the dispatcher into the scene's state, Show switches the frame to a screen,
 * and taps and text are queued and handled before the call returns. Drawn then has a view paint
 * itself on a fresh canvas, while ShownClientArea repaints the display and copies from it,
 * controls included. A screen must be shown before taps, text or a repaint.
 */
#include "golden_scene.h"

#include "golden_image.h"
#include "support/frame_without_board.h"
#include "model/dispatcher.h"
#include "platform/window/display.h"
#include "platform/window/form_view.h"
#include "platform/window/list_box.h"
#include "platform/window/messages.h"
#include "platform/window/screen_geometry.h"
#include "ui/screen_numbers.h"

namespace golden {

Canvas::Canvas() {
  dc.CreateCompatibleDC(nullptr);
  bitmap.CreateBitmap(240, 270);
  // With the bitmap selected, what is drawn through `dc` ends up in it, ready for ToImage.
  dc.SelectObject(&bitmap);
}

Scene::Scene() {
  // Comes before Create so that the frame already has its collaborators when it is created.
  frame_.SetCollaborators(kq3test::CollaboratorsOf(state_, gps_, kit_));
  frame_.Create();
}

Scene::~Scene() = default;

window::View* Scene::Show(std::string_view viewClass, int screenNumber) {
  frame_.SwitchScreen(viewClass, ui::NAVIGATION_VIEW_ID, screenNumber);
  return Shown(viewClass);
}

window::View* Scene::Shown(std::string_view viewClass) {
  window::View* view = frame_.GetActiveView();
  return view != nullptr && view->IsKindOf(viewClass) ? view : nullptr;
}

namespace {

// A missing form or control is recorded as a test failure and returned as null, so callers only
// have to stop.
window::Wnd* ControlOf(const window::FrameWnd& frame, int controlId) {
  const auto* form = dynamic_cast<const window::FormView*>(frame.GetActiveView());
  window::Wnd* control = form ? form->GetDlgItem(controlId) : nullptr;
  if (control == nullptr) ADD_FAILURE() << "the screen shown has no control " << controlId;
  return control;
}

}  // namespace

void Scene::TapControl(int controlId) {
  const window::Wnd* control = ControlOf(frame_, controlId);
  if (control == nullptr) return;
  // A form fills the client area, so its own coordinates are the client area's.
  const gdi::Rect r = control->GetWindowRect();
  app_.PostClientTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  app_.RunUntilIdle();
}

void Scene::TapListRow(int listBoxId, int row) {
  const auto* list = dynamic_cast<const window::ListBox*>(ControlOf(frame_, listBoxId));
  if (list == nullptr) return;
  const gdi::Rect r = list->DisplayRect();
  // Aims at the middle of the row: with items 20 high, row 2 is tapped 1 + 40 + 10 = 51 below the
  // top of the list.
  app_.PostTap({r.left + 10, r.top + 1 + row * list->ItemHeight() + list->ItemHeight() / 2});
  app_.RunUntilIdle();
}

void Scene::Type(const std::string& text) {
  app_.PostText(text);
  app_.RunUntilIdle();
}

void Scene::Repaint() {
  window::View* view = frame_.GetActiveView();
  if (view == nullptr) {
    ADD_FAILURE() << "no screen is shown";
    return;
  }
  // Marks the view as needing paint first, so that PaintNow draws it even if nothing changed.
  view->Invalidate();
  app_.PaintNow();
}

png::RgbImage Scene::ShownClientArea() {
  Repaint();
  return ToImage(window::CopyBitmapRect(app_.GetDisplay().Base(), window::CLIENT_AREA_RECT));
}

png::RgbImage Scene::Drawn(window::View& view) {
  Canvas canvas;
  Draw(view, canvas);
  return ToImage(canvas.bitmap);
}

void Scene::Send(std::uint8_t type, const Bytes& payloadWithoutChecksum) {
  Bytes payload = payloadWithoutChecksum;
  // The checksum starts from the type: type 5 with the single payload byte 6 gives 3. The length
  // passed on includes it.
  std::uint8_t check = type;
  for (std::uint8_t b : payload) check = static_cast<std::uint8_t>(check ^ b);
  payload.push_back(check);  // type XOR payload XOR checksum is zero
  model::DispatchFrame(&state_, type, payload.data(), static_cast<std::uint16_t>(payload.size()), dispatchTo_);
}

void Scene::Tune(std::uint8_t channel) { Send(model::BOARD_CHANNEL, {channel}); }

void Scene::BeaconOn(std::uint8_t channel, const MacAddress& ap, const std::string& ssid, bool privacy,
                     const Reception& reception) {
  // The channel is tuned first, so the capture arrives while the state is on the channel the
  // beacon names.
  Tune(channel);
  Send(model::BOARD_CAPTURE, BeaconCapture(ap, ssid, channel, privacy, reception));
}

}  // namespace golden

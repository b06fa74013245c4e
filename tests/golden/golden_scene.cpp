#include "golden_scene.h"

#include "model/dispatcher.h"
#include "platform/sys/file_root.h"
#include "platform/window/messages.h"
#include "ui/screen_numbers.h"

namespace golden {

Canvas::Canvas() {
  dc.CreateCompatibleDC(nullptr);
  bitmap.CreateBitmap(240, 270);
  dc.SelectObject(&bitmap);
}

Scene::Scene() {
  ui::ScreenCollaborators collaborators;
  collaborators.readings = &state_;
  collaborators.requests = &state_;
  collaborators.gps = &gps_;
  collaborators.kit = &kit_;
  collaborators.files = &sys::FileRoot::Instance();
  collaborators.clock = &sys::Clock::Instance();
  frame_.SetCollaborators(collaborators);
  frame_.Create();
}

Scene::~Scene() = default;

window::View* Scene::Show(std::string_view viewClass, int screenNumber) {
  frame_.SwitchScreen(viewClass, ui::NAVIGATION_VIEW_ID, screenNumber);
  window::View* view = frame_.GetActiveView();
  return view != nullptr && view->IsKindOf(viewClass) ? view : nullptr;
}

void Scene::Send(std::uint8_t type, const Bytes& payloadWithoutChecksum) {
  Bytes payload = payloadWithoutChecksum;
  std::uint8_t check = type;
  for (std::uint8_t b : payload) check = static_cast<std::uint8_t>(check ^ b);
  payload.push_back(check);  // type XOR payload XOR checksum is zero
  model::DispatchFrame(&state_, type, payload.data(), static_cast<std::uint16_t>(payload.size()), dispatchTo_);
}

void Scene::Tune(std::uint8_t channel) { Send(model::BOARD_CHANNEL, {channel}); }

void Scene::BeaconOn(std::uint8_t channel, const MacAddress& ap, const std::string& ssid, bool privacy,
                     const Reception& reception) {
  Tune(channel);
  Send(model::BOARD_CAPTURE, BeaconCapture(ap, ssid, channel, privacy, reception));
}

}  // namespace golden

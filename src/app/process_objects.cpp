#include "app/process_objects.h"

#include <new>
#include <utility>

#include "app/receive_thread.h"
#include "app/screen_collaborators.h"
#include "audio/click_generator.h"
#include "gps/gps_state.h"
#include "irlink/ir_link.h"
#include "link/board_link.h"
#include "model/receiver_state.h"
#include "platform/sys/clock.h"
#include "platform/sys/event.h"
#include "platform/sys/file_root.h"
#include "record/capture_log.h"
#include "ui/screen_kit.h"

namespace app {

model::ReceiverState* g_pReceiverState = nullptr;
ui::ScreenKit* g_pScreenKit = nullptr;
boardlink::BoardLink* g_pBoardLink = nullptr;

namespace {

// Makes the object without throwing (null when it cannot be allocated) and publishes it.
template <class Object, class... Args>
std::unique_ptr<Object> Publish(Object*& pointer, Args&&... args) {
  std::unique_ptr<Object> object(new (std::nothrow) Object(std::forward<Args>(args)...));
  pointer = object.get();
  return object;
}

// Unpublishes the object, then destroys it.
template <class Object>
void Withdraw(Object*& pointer, std::unique_ptr<Object>& object) {
  if (pointer == object.get()) pointer = nullptr;
  object.reset();
}

}  // namespace

ProcessObjects::ProcessObjects(const RunSettings& settings, model::AppMessageTarget& frame) {
  captureLog_ = Publish(record::g_pCaptureLog, 1);
  receiverState_ = Publish(g_pReceiverState, &frame);
  // The GPS state belongs with the receiver state: the dispatcher decodes the board's GPS reports
  // into it.
  gps_ = Publish(gps::g_pGps);
  screenKit_ = Publish(g_pScreenKit);

  boardlink::BoardLinkSettings linkSettings;
  linkSettings.portPath = settings.portPath;
  linkSettings.discoveryRoots = settings.discoveryRoots;
  linkSettings.closePauseMs = settings.boardClosePauseMs;
  linkSettings.report = &failureBoxes_;
  boardLink_ = Publish(g_pBoardLink, std::move(linkSettings));
  if (receiverState_) {
    receiverState_->Commands().AttachLink(boardLink_.get());
    receiverState_->Link().boardConnected = boardLink_ && boardLink_->IsPortOpen();
  }

  if (boardLink_ && receiverState_) {
    const model::DispatcherCollaborators toDispatcher{captureLog_.get(), gps_.get(), &sys::Clock::Instance()};
    receiveThread_ = Publish(g_pReceiveThread, *boardLink_, *receiverState_, toDispatcher);
    if (receiveThread_ && receiveThread_->Create()) receiveThread_->Resume();
  }

  // The board needs a moment after the line opens; nothing is handled meanwhile.
  sys::Event neverSignalled(sys::ResetMode::Manual);
  neverSignalled.Wait(settings.startPauseMs);

  if (receiverState_) static_cast<void>(receiverState_->RequestFirmwareVersion());

  irlink::IrLinkSettings irSettings;
  irSettings.companion = settings.companion;
  irSettings.report = &failureBoxes_;
  irLink_ = Publish(irlink::g_pIrLink, std::move(irSettings));
  audio::ClickGenerator::Settings clickSettings;
  clickSettings.report = &failureBoxes_;
  clickGenerator_ = Publish(audio::g_pClickGenerator, std::move(clickSettings));

  services_.reset(new (std::nothrow) ScreenServices(clickGenerator_.get(), captureLog_.get(), irLink_.get()));
  forScreens_.readings = receiverState_.get();
  forScreens_.requests = receiverState_.get();
  forScreens_.gps = gps_.get();
  forScreens_.kit = screenKit_.get();
  if (services_) {
    forScreens_.clicks = services_->ClicksOrNone();
    forScreens_.captureLog = services_->CaptureLogOrNone();
    forScreens_.companion = services_->CompanionOrNone();
  }
  forScreens_.files = &sys::FileRoot::Instance();
  forScreens_.clock = &sys::Clock::Instance();
}

ProcessObjects::~ProcessObjects() {
  // Nothing reaches the objects through the screens' wrappers any more.
  forScreens_ = {};
  services_.reset();
  // The workers first, newest first: none of them may run on while the objects it reads go.
  if (clickGenerator_) clickGenerator_->Stop();
  Withdraw(audio::g_pClickGenerator, clickGenerator_);
  if (irLink_) irLink_->Stop();
  Withdraw(irlink::g_pIrLink, irLink_);
  // The receive thread reads the link until it ends, so it ends before the link goes (with its
  // one-second pause and the port closed).
  if (receiveThread_) receiveThread_->Stop();
  Withdraw(g_pReceiveThread, receiveThread_);
  if (receiverState_) receiverState_->Commands().AttachLink(nullptr);
  Withdraw(g_pBoardLink, boardLink_);
  if (captureLog_ && receiverState_ && receiverState_->Switches().logEnabled) captureLog_->Flush();
  Withdraw(g_pScreenKit, screenKit_);
  Withdraw(gps::g_pGps, gps_);
  Withdraw(g_pReceiverState, receiverState_);
  Withdraw(record::g_pCaptureLog, captureLog_);
}

}  // namespace app

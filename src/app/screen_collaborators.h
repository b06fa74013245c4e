// The process objects as the screens' collaborators (ui/screen_collaborators.h): the click
// generator as the geiger clicks, the capture log's flush and the infrared link's start, in one
// object that owns none of them. Each part is handed to the screens only where its object exists
// (ClicksOrNone and the like), so a screen still sees a missing object as missing.
#pragma once

#include <cstdint>

#include "audio/click_generator.h"
#include "irlink/ir_link.h"
#include "record/capture_log.h"
#include "ui/screen_collaborators.h"

namespace app {

class ScreenServices final : public ui::GeigerClicks, public ui::CaptureLogControl, public ui::CompanionLinkControl {
 public:
  ScreenServices(audio::ClickGenerator* clicks, record::CaptureLog* log, irlink::IrLink* link)
      : generator_(clicks), log_(log), link_(link) {}

  ui::GeigerClicks* ClicksOrNone() { return generator_ ? this : nullptr; }
  ui::CaptureLogControl* CaptureLogOrNone() { return log_ ? this : nullptr; }
  ui::CompanionLinkControl* CompanionOrNone() { return link_ ? this : nullptr; }

  // The generator's thread clicks while its event is signalled.
  void Run(bool run) override {
    if (!generator_) return;
    if (run) {
      generator_->GeigerClickEvent().Set();
    } else {
      generator_->GeigerClickEvent().Reset();
    }
  }
  void SetLevel(std::int16_t level) override {
    if (generator_) generator_->SetLevel(level);
  }
  void Flush() override {
    if (log_) log_->Flush();
  }
  void StartLink() override {
    if (link_) link_->StartLink();
  }

 private:
  audio::ClickGenerator* generator_;
  record::CaptureLog* log_;
  irlink::IrLink* link_;
};

}  // namespace app

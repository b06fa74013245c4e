// The process objects as the screens' collaborators (ui/screen_collaborators.h): the click
// generator as the geiger clicks, the capture log's flush, the infrared link's start. Each wraps
// one object it does not own.
#pragma once

#include <cstdint>

#include "audio/click_generator.h"
#include "irlink/ir_link.h"
#include "record/capture_log.h"
#include "ui/screen_collaborators.h"

namespace app {

class GeneratorClicks final : public ui::GeigerClicks {
 public:
  explicit GeneratorClicks(audio::ClickGenerator& generator) : generator_(generator) {}
  // The generator's thread clicks while its event is signalled.
  void Run(bool run) override {
    if (run) {
      generator_.GeigerClickEvent().Set();
    } else {
      generator_.GeigerClickEvent().Reset();
    }
  }
  void SetLevel(std::int16_t level) override { generator_.SetLevel(level); }

 private:
  audio::ClickGenerator& generator_;
};

class CaptureLogFlush final : public ui::CaptureLogControl {
 public:
  explicit CaptureLogFlush(record::CaptureLog& log) : log_(log) {}
  void Flush() override { log_.Flush(); }

 private:
  record::CaptureLog& log_;
};

class IrLinkStart final : public ui::CompanionLinkControl {
 public:
  explicit IrLinkStart(irlink::IrLink& link) : link_(link) {}
  void StartLink() override { link_.StartLink(); }

 private:
  irlink::IrLink& link_;
};

}  // namespace app

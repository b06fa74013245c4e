// The options screen: the four switches of the analyzer (capture log, security alarm, all-station
// mode, the companion display link), the clearing of the capture log, and the free space left for
// the log on the device.
#pragma once

#include "ui/screen_view.h"

namespace screens {

class Options : public ui::ScreenView {
 public:
  Options();
  ~Options() override;

  // The picture button's faces are loaded with the form, from its caption.
  void OnInitialUpdate() override;
  void OnDraw(gdi::Dc& dc) override;
  // The five controls; the screen has no key or tap of its own.
  bool OnCommand(unsigned id) override;

 private:
  void OnEnableLog();
  void OnLogClear();
  void OnEnableTessel();
};

}  // namespace screens

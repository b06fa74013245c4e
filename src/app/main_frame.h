// The main frame: the command bar, the screens below it (screens::ScreenFrame), every
// process-wide object made in the start-up order, the receive thread's messages, and the
// program's end when the window is minimised.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/app_messages.h"
#include "screens/screen_frame.h"

namespace app {

class ProcessObjects;

inline constexpr char PRODUCT_TITLE[] = "Vestrel B";
inline constexpr char UNAUTHORIZED_AP_FORMAT[] = "AP#%s is not authorized.";
inline constexpr char UNAUTHORIZED_AP_CAPTION[] = "ALERT!";
inline constexpr char VERSION_TEXT[] =
    "Vestrel B, Version 3.61\n"
    "Copyright (c) the kq3 developers.\n"
    "Free software: you may use, study, share and improve it.";

class CMainFrame : public screens::ScreenFrame, public model::AppMessageTarget {
 public:
  // What the frame's creation makes the process objects with, once the command bar stands. It may
  // give none: a frame tested with a receiver state of the test's own.
  using ProcessObjectsMaker = std::function<std::unique_ptr<ProcessObjects>(CMainFrame& frame)>;

  // The program's frame: the process objects made from the run settings (CurrentRunSettings).
  CMainFrame();
  explicit CMainFrame(ProcessObjectsMaker makeProcessObjects);
  // Takes the process objects apart in the reverse of their start-up order: the workers stopped,
  // the board link's one-second pause and closed port, capture data still buffered written out.
  ~CMainFrame() override;

  // Minimising the window leaves the frame's size handling as it is: on a desktop that is how a
  // window is put out of the way during a survey, and only closing the window ends the program.
  int OnCreate() override;
  bool OnCommand(unsigned id) override;
  std::intptr_t OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;

  void OnVersion();

  // model::AppMessageTarget: the receive thread's road to this frame (the same queue the
  // screens post to).
  void PostAppMessage(std::uint32_t message) override { screens::ScreenFrame::PostAppMessage(message); }
  void ShowWarning(const char* text, const char* caption) override;

 private:
  void FillToolTipTable();
  bool CreateCommandBar();

  // Three application messages from the receive thread; the refresh is the screen frame's.
  void OnUnauthorizedAp();
  void OnFlushLog();
  void OnForward();

  // Slot 0 stays empty; slots 1 to 7 hold the tooltip strings.
  std::array<std::string, 8> m_toolTips;
  ProcessObjectsMaker makeProcessObjects_;
  // Made in OnCreate after the command bar; null for a frame whose creation failed before.
  std::unique_ptr<ProcessObjects> processObjects_;
};

}  // namespace app

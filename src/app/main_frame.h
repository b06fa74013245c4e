// The main frame: the command bar, the screens below it, every process-wide object made in the
// start-up order, and the program's end when the window is minimised.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/app_messages.h"
#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/window/frame_wnd.h"

namespace app {

inline constexpr char PRODUCT_TITLE[] = "Vestrel B";
inline constexpr char UNAUTHORIZED_AP_FORMAT[] = "AP#%s is not authorized.";
inline constexpr char UNAUTHORIZED_AP_CAPTION[] = "ALERT!";
inline constexpr char VERSION_TEXT[] =
    "Vestrel B, Version 3.61\n"
    "Copyright (c) the kq3 developers.\n"
    "Free software: you may use, study, share and improve it.";

class CMainFrame : public window::FrameWnd, public model::AppMessageTarget {
 public:
  CMainFrame();
  // Stops the receive thread, then deletes the board link (its one-second pause, the port
  // closed) and writes out capture data still buffered. The other process-wide objects live on
  // until the process ends.
  ~CMainFrame() override;

  int OnCreate() override;
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnCommand(unsigned id) override;
  std::intptr_t OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Shows the screen of viewClass (making its view on first use with the identifier creationId)
  // and records screenNumber; nothing changes when that screen is already shown, or when no
  // screen of that class exists in this program.
  void SwitchScreen(std::string_view viewClass, int creationId, int screenNumber);

  // The whole bitmap resource stretched into (left, top, right, bottom) of dc, leaving out the
  // pixels of the key colour; the temporary source context is made compatible with referenceDc.
  // A missing bitmap draws nothing.
  static void DrawBitmapTransparent(gdi::Dc& dc, int bitmapId, const gdi::Dc* referenceDc, int left, int top,
                                    int right, int bottom, gdi::Color key);

  void OnVersion();

  // model::AppMessageTarget: the receive thread's road to this frame.
  void PostAppMessage(std::uint32_t message) override;
  void ShowWarning(const char* text, const char* caption) override;

  int m_currentScreen;

 private:
  void FillToolTipTable();
  bool CreateCommandBar();
  void CreateProcessObjects();

  // The seven commands of the command bar. Each acts only on the screens it applies to; on any
  // other it does nothing and plays nothing.
  void OnMainMenu();
  void OnSoftLeft();
  void OnSoftUp();
  void OnSoftDown();
  void OnSoftRight();
  void OnSnapshot();

  // The four application messages from the receive thread.
  void OnRefresh();
  void OnUnauthorizedAp();
  void OnFlushLog();
  void OnForward();

  // The switch the commands make, always with the creation identifier 11.
  void GoToScreen(std::string_view viewClass, int screenNumber);
  static void SetBoardMode(std::uint8_t mode);
  // The geiger screen's clicks run while it is shown.
  static void StartGeigerClicks();
  static void StopGeigerClicks();

  // Slot 0 stays empty; slots 1 to 7 hold the tooltip strings.
  std::array<std::string, 8> m_toolTips;
};

}  // namespace app

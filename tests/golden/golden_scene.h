// One golden picture's world, made fresh for every picture: the window layer's App, a frame that
// only hosts views, an access point table, a receiver state that keeps to itself what it would send
// the board, the screen kit, and a 240 x 270 off-screen framebuffer a screen draws into.
//
// The scene goes through the same doors as the program: board messages through the dispatcher,
// views made by class name through the frame, taps and keys to the view's own handlers, and taps
// and typing on a form's controls through the window layer's input. It needs nothing of the
// application shell: the frame is the screens' own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board_messages.h"
#include "gps/gps_state.h"
#include "model/ap_table.h"
#include "model/dispatcher.h"
#include "model/receiver_state.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/png/png_file.h"
#include "platform/sys/clock.h"
#include "platform/window/app.h"
#include "platform/window/view.h"
#include "screens/screen_frame.h"
#include "ui/screen_kit.h"

namespace golden {

// Does not talk to a board: what would be sent is dropped.
class QuietState : public model::ReceiverState {
 public:
  explicit QuietState(model::ApTable* table) : model::ReceiverState(nullptr, table) {}
  int SendToBoard(std::uint8_t, const std::uint8_t*, std::uint16_t) override { return 0; }
};

// The client area of the display, as a screen's OnDraw sees it.
struct Canvas {
  Canvas();
  gdi::Dc dc;
  gdi::Bitmap bitmap;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The screen of the view class with its number, switched to through the screen frame as a user
  // reaches it (made on first use and then kept); nullptr for a class no screen registered.
  window::View* Show(std::string_view viewClass, int screenNumber);
  // The screen shown, when it is of the view class (as after a key or tap that switched to it).
  window::View* Shown(std::string_view viewClass);

  // One board message with its checksum, through the dispatcher as the receive thread hands it on.
  void Send(std::uint8_t type, const Bytes& payloadWithoutChecksum);
  void Tune(std::uint8_t channel);
  // Tunes to the channel and sends the access point's beacon there, as a scan across channels does.
  void BeaconOn(std::uint8_t channel, const MacAddress& ap, const std::string& ssid, bool privacy,
                const Reception& reception);

  static void Tap(window::View& view, gdi::Point client) { view.OnLButtonDown(0, client); }
  static void Key(window::View& view, unsigned virtualKey) { view.OnKeyUp(virtualKey, 1, 0); }
  static void Draw(window::View& view, Canvas& canvas) { view.OnDraw(canvas.dc); }
  // One repaint of the view into a fresh canvas, as a picture.
  static png::RgbImage Drawn(window::View& view);

  // A tap on the middle of a control of the form shown, and text typed into the control that has
  // the focus: queued as the stylus and the keyboard give them and handled to the end.
  void TapControl(int controlId);
  // A tap on row `row` (0 for the top one shown) of a list box of the form shown.
  void TapListRow(int listBoxId, int row);
  void Type(const std::string& text);
  // The active view and its controls repainted onto the display, as a refresh from the board does.
  void Repaint();
  // The client area as the display shows it once the active view has repainted: what the view
  // draws with its controls on top. A form screen's picture.
  png::RgbImage ShownClientArea();

  model::ApTable& Table() { return table_; }
  QuietState& State() { return state_; }

 private:
  window::App app_;
  model::ApTable table_;
  QuietState state_{&table_};
  gps::GpsState gps_;
  ui::ScreenKit kit_;
  screens::ScreenFrame frame_;
  model::DispatcherCollaborators dispatchTo_{nullptr, &gps_, &sys::Clock::Instance()};
};

// The moment every golden picture's status line shows.
inline constexpr sys::CalendarStart kFixedClock{2004, 11, 23, 14, 37, 9};

}  // namespace golden

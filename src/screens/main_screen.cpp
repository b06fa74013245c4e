#include "screens/main_screen.h"

#include <cstdio>
#include <memory>

#include "model/receiver_access.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/main_menu_buttons.h"
#include "screens/navigation.h"
#include "screens/screen_frame.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

const window::ViewClassRegistrar registrar(ui::MAIN_CLASS, [] { return std::make_unique<Main>(); });
const bool formRegistered = res::RegisterDialog(IDD_MAIN_FORM, res::DialogTemplate{});

constexpr gdi::Rect kFirmwareRect{5, 13, 115, 28};
constexpr gdi::Rect kSerialRect{5, 33, 115, 48};

void DrawBoardIdentity(gdi::Dc& dc, const model::ReceiverReadings* receiver) {
  char firmware[model::BOARD_TEXT_SIZE] = {};
  char serial[model::BOARD_TEXT_SIZE] = {};
  if (receiver) {
    receiver->GetFirmwareVersion(firmware);
    receiver->GetSerialNumber(serial);
  } else {
    std::snprintf(firmware, sizeof firmware, "%s", model::INITIAL_FIRMWARE_VERSION);
    std::snprintf(serial, sizeof serial, "%s", model::INITIAL_SERIAL_NUMBER);
  }
  char line[64];
  std::snprintf(line, sizeof line, "Firmware %s", firmware);
  dc.DrawText(line, kFirmwareRect, 0);
  std::snprintf(line, sizeof line, "SN %s", serial);
  dc.DrawText(line, kSerialRect, 0);
}

}  // namespace

Main::Main() : ui::ScreenView(IDD_MAIN_FORM) {
  // Reading the flag only marks it as used; the registration ran when it was initialized.
  static_cast<void>(formRegistered);
  amberBrush_.CreateSolidBrush(ui::AMBER);
}

Main::~Main() = default;

void Main::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();

  gdi::Font font;
  ui::CreateSmallFont(font, dc);
  gdi::Font* previousFont = dc.SelectObject(&font);
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::AMBER);
  dc.FillRect(client, &amberBrush_);

  for (const MenuButton& button : MENU_BUTTONS_IN_DRAWING_ORDER) {
    const gdi::Rect& r = button.pictureRect;
    ScreenFrame::DrawBitmapTransparent(dc, button.bitmapId, &target, r.left, r.top, r.right, r.bottom,
                                           ui::TRANSPARENT_KEY);
    dc.DrawText(button.label, button.labelRect, 0);
  }
  DrawBoardIdentity(dc, Collaborators().readings);
  ui::DrawFooter(dc, ui::SOFT_KEYS_MAIN, Collaborators());

  paint.CopyToTarget();
  dc.SelectObject(previousFont);
}

void Main::OnLButtonDown(unsigned flags, gdi::Point point) {
  switch (ui::HandleIncTap(point, Collaborators())) {
    case ui::IncTap::Incremented:
      Invalidate(false);
      break;
    case ui::IncTap::Ignored:
      break;
    case ui::IncTap::Outside:
      if (const MenuButton* button = MenuButtonAt(point)) {
        Host().PlaySound(ui::Sound::Ping);
        static_cast<void>(SetBoardModeForScreen(Collaborators(), button->boardMode));
        Host().SwitchScreen(button->viewClass, button->childId, button->screenNumber);
      }
      break;
  }
  window::FormView::OnLButtonDown(flags, point);
}

void Main::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_MAIN, virtualKey)) window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens

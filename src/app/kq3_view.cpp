#include "app/kq3_view.h"

#include "app/app_resources.h"
#include "platform/window/view_factory.h"
#include "ui/bitmap_drawing.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace app {
namespace {

const window::ViewClassRegistrar registrar(KQ3_VIEW_CLASS, [] { return std::make_unique<CKq3View>(); });

constexpr gdi::Rect kPictureRect{0, 0, 240, 270};
// The main menu made from the start-up picture gets its own child-window identifier.
constexpr int kMainMenuViewId = 2;

}  // namespace

CKq3View::CKq3View() : ui::ScreenView(IDD_KQ3_FORM) {}

// Straight into the target, with a plain copy and no footer: the picture covers everything.
void CKq3View::OnDraw(gdi::Dc& dc) { ui::DrawResourceBitmap(dc, nullptr, IDB_SPLASH, kPictureRect); }

void CKq3View::OnLButtonDown(unsigned flags, gdi::Point point) {
  Host().SwitchScreen(ui::MAIN_CLASS, kMainMenuViewId, ui::SCREEN_MAIN);
  Host().PlaySound(ui::Sound::Buzz);
  window::FormView::OnLButtonDown(flags, point);
}

}  // namespace app

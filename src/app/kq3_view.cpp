#include "app/kq3_view.h"

#include "app/app_resources.h"
#include "app/main_frame.h"
#include "app/play_wave_resource.h"
#include "app/screen_numbers.h"
#include "platform/window/view_factory.h"
#include "ui/bitmap_drawing.h"
#include "ui/screen_classes.h"

namespace app {
namespace {

const window::ViewClassRegistrar registrar(KQ3_VIEW_CLASS, [] { return std::make_unique<CKq3View>(); });

constexpr gdi::Rect kPictureRect{0, 0, 240, 270};

}  // namespace

CKq3View::CKq3View() : window::FormView(IDD_KQ3_FORM) {}

// Straight into the target, with a plain copy and no footer: the picture covers everything.
void CKq3View::OnDraw(gdi::Dc& dc) { ui::DrawResourceBitmap(dc, nullptr, IDB_SPLASH, kPictureRect); }

void CKq3View::OnLButtonDown(unsigned flags, gdi::Point point) {
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) frame->SwitchScreen(ui::MAIN_CLASS, 2, SCREEN_MAIN);
  PlayWaveResource("BUZZ");
  window::FormView::OnLButtonDown(flags, point);
}

}  // namespace app

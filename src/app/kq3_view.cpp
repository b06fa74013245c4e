#include "app/kq3_view.h"

#include "app/app_resources.h"
#include "app/main_frame.h"
#include "app/play_wave_resource.h"
#include "app/screen_numbers.h"
#include "platform/gdi/bitmap.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"

namespace app {
namespace {

const window::ViewClassRegistrar registrar(KQ3_VIEW_CLASS, [] { return std::make_unique<CKq3View>(); });

constexpr gdi::Rect kPictureRect{0, 0, 240, 270};

}  // namespace

CKq3View::CKq3View() : window::FormView(IDD_KQ3_FORM) {}

void CKq3View::OnDraw(gdi::Dc& dc) {
  gdi::Bitmap picture;
  if (!picture.LoadDib(res::FindBitmap(IDB_SPLASH))) return;
  gdi::Dc source;
  if (!source.CreateCompatibleDC(&dc)) return;
  gdi::Bitmap* previous = source.SelectObject(&picture);
  dc.StretchBlt(kPictureRect.left, kPictureRect.top, kPictureRect.Width(), kPictureRect.Height(), &source, 0, 0,
                picture.Width(), picture.Height());
  source.SelectObject(previous);
}

void CKq3View::OnLButtonDown(unsigned flags, gdi::Point point) {
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) frame->SwitchScreen("Main", 2, SCREEN_MAIN);
  PlayWaveResource("BUZZ");
  window::FormView::OnLButtonDown(flags, point);
}

}  // namespace app

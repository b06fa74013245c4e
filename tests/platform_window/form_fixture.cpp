/*
 * Builds the form that the control tests share and shows it in a frame. SetUp registers the
 * picture faces, has the frame adopt a form made from the template, activates it and drains the
 * queue, so a test starts with the form painted and idle. Tests then aim their taps with CentreOf.
 */
#include "form_fixture.h"

#include "platform/res/resources.h"

namespace window_test {

// Rectangles are in dialog units, given as left, top, width and height; the form turns them into
// pixels.
res::DialogTemplate TestFormTemplate() {
  res::DialogTemplate dialog;
  dialog.width = 157;
  dialog.height = 158;
  dialog.fontName = "MS Sans Serif";
  dialog.fontPointSize = 8;
  dialog.controls = {
      {EDIT_ID, res::ControlKind::EditBox, "", res::DluRect(7, 8, 107, 14), res::ES_AUTOHSCROLL},
      {ADD_ID, res::ControlKind::PushButton, "Add", res::DluRect(125, 8, 25, 14), 0},
      {LIST_ID, res::ControlKind::ListBox, "", res::DluRect(7, 34, 107, 40), res::WS_VSCROLL},
      {CLEAR_ID, res::ControlKind::PushButton, "CLR  <---", res::DluRect(125, 57, 25, 17), res::BS_MULTILINE},
      {CHECK_ID, res::ControlKind::CheckBox, "Enable Log File", res::DluRect(7, 82, 86, 10), 0},
      {PICTURE_ID, res::ControlKind::PushButton, PICTURE_CAPTION, res::DluRect(7, 98, 101, 14), res::BS_OWNERDRAW},
  };
  return dialog;
}

void RegisterTestFaces() {
  static const std::vector<std::uint8_t> up = MakeBmp(117, 31, gdi::Rgb(255, 255, 255), gdi::Rgb(255, 0, 0));
  static const std::vector<std::uint8_t> down = MakeBmp(117, 31, gdi::Rgb(0, 0, 0), gdi::Rgb(0, 255, 0));
  // A second registration is refused and keeps the first, which is the same bytes.
  res::RegisterBitmap("TESTFACEU", up);
  res::RegisterBitmap("TESTFACED", down);
}

void FormFixture::SetUp() {
  // Comes before the form is made, so the faces are there when the picture button looks them up by
  // its caption.
  RegisterTestFaces();
  ASSERT_TRUE(frame.Create());
  // The frame takes ownership; form only borrows the view.
  form = static_cast<RecordingForm*>(frame.AdoptView(std::make_unique<RecordingForm>(TestFormTemplate()), "Security",
                                                     window::AFX_IDW_PANE_FIRST));
  ASSERT_NE(form, nullptr);
  form->InitialUpdate();
  frame.SetActiveView(form);
  app.RunUntilIdle();
}

// The id must belong to a control on the form, since the lookup's result is used directly.
gdi::Point FormFixture::CentreOf(int id) {
  const gdi::Rect r = form->GetDlgItem(id)->DisplayRect();
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace window_test

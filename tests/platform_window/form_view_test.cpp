// Form views: controls made from the dialog template at their pixel rectangles, listed and
// clicked by the automation.
#include <gtest/gtest.h>

#include <thread>

#include "frontend/headless/headless_frontend.h"
#include "platform/res/resources.h"
#include "platform/window/automation.h"
#include "platform/window/check_box.h"
#include "platform/window/dialog_units.h"
#include "platform/window/list_box.h"
#include "platform/window/message_box.h"
#include "form_fixture.h"

namespace {

using window::MapDialogRect;
using window_test::FormFixture;

// Horizontal units are multiplied by 6 / 4 and vertical ones by 13 / 8, edge by edge rather than
// as a width and height. For the edit box, left 7 gives 10.5, so 11, and right 7 + 107 = 114 gives
// 171: 160 pixels wide, where converting 107 alone would give 161.
TEST(DialogUnits, ConvertWithSixByThirteenBaseUnits) {
  struct Case {
    gdi::Rect dlu;
    gdi::Rect pixels;
  };
  const Case cases[] = {
      {res::DluRect(0, 0, 157, 158), {0, 0, 236, 257}},   // the security form fits 240 x 270
      {res::DluRect(0, 0, 115, 136), {0, 0, 173, 221}},   // the options form
      {res::DluRect(7, 8, 107, 14), {11, 13, 171, 36}},   // edit box 1000: halves round away from zero
      {res::DluRect(125, 57, 25, 17), {188, 93, 225, 120}},
      {res::DluRect(7, 17, 86, 10), {11, 28, 140, 44}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapDialogRect(c.dlu), c.pixels) << c.dlu.left << "," << c.dlu.top;
  }
}

TEST(FormFromResources, UnknownTemplateGivesAnEmptyForm) {
  window::App app;
  window::FrameWnd frame;
  ASSERT_TRUE(frame.Create());
  auto* view = frame.AdoptView(std::make_unique<window::FormView>(987654), "Empty", 11);
  ASSERT_NE(view, nullptr);
  // A form whose template is not registered is still created and adopted; it just has no controls.
  EXPECT_TRUE(static_cast<window::FormView*>(view)->Controls().empty());
}

TEST(FormFromResources, TemplateIsLookedUpByIdentifier) {
  res::DialogTemplate dialog;
  dialog.controls = {{1016, res::ControlKind::CheckBox, "Enable Tessel Interface", res::DluRect(7, 118, 95, 10), 0}};
  // Registered before the form is made, because the form is given only the identifier and has to
  // find the template by it.
  res::RegisterDialog(48148, dialog);
  window::App app;
  window::FrameWnd frame;
  ASSERT_TRUE(frame.Create());
  auto* form = static_cast<window::FormView*>(frame.AdoptView(std::make_unique<window::FormView>(48148), "Options", 11));
  ASSERT_NE(form, nullptr);
  auto* box = form->GetControl<window::CheckBox>(1016);
  ASSERT_NE(box, nullptr);
  // In pixels this is {11, 192, 153, 208}: for example, top 118 * 13 / 8 = 191.75 rounds to 192.
  EXPECT_EQ(box->GetWindowRect(), MapDialogRect(res::DluRect(7, 118, 95, 10)));
}

class FormViewTest : public FormFixture {};

TEST_F(FormViewTest, ControlsSitAtTheirTemplateRectangles) {
  const res::DialogTemplate dialog = window_test::TestFormTemplate();
  ASSERT_EQ(form->Controls().size(), dialog.controls.size());
  for (const res::DialogControl& spec : dialog.controls) {
    if (spec.id == window_test::PICTURE_ID) continue;  // sized to its faces instead
    const window::Wnd* control = form->GetDlgItem(spec.id);
    ASSERT_NE(control, nullptr) << spec.id;
    EXPECT_EQ(control->GetWindowRect(), MapDialogRect(spec.rect)) << spec.id;
  }
  const gdi::Rect picture = form->GetDlgItem(window_test::PICTURE_ID)->GetWindowRect();
  // Only the size comes from the faces. The top left corner still follows the template: 7 gives
  // 10.5, so 11, and 98 gives 159.25, so 159.
  EXPECT_EQ((gdi::Point{picture.left, picture.top}), (gdi::Point{11, 159}));
}

TEST_F(FormViewTest, AutomationListsEveryControlWithItsState) {
  // The state is set directly on the controls, without taps, so the listing has to read it from
  // them.
  auto& list = Get<window::ListBox>(window_test::LIST_ID);
  list.AddString("02A0B1C2D3E4");
  list.AddString("LAB1");
  list.SetCurSel(1);
  Get<window::CheckBox>(window_test::CHECK_ID).SetCheck(window::BST_CHECKED);
  form->GetDlgItem(window_test::EDIT_ID)->SetWindowText("abc");

  const std::vector<window::ControlInfo> controls = window::Automation(app).ActiveFormControls();
  ASSERT_EQ(controls.size(), 6u);
  // Copies out the entry with this id, which must be one of the six controls on the form.
  const auto find = [&](int id) {
    return *std::find_if(controls.begin(), controls.end(), [id](const window::ControlInfo& c) { return c.id == id; });
  };
  EXPECT_EQ(find(window_test::EDIT_ID).kind, "edit");
  EXPECT_EQ(find(window_test::EDIT_ID).text, "abc");
  EXPECT_EQ(find(window_test::ADD_ID).kind, "button");
  EXPECT_EQ(find(window_test::ADD_ID).caption, "Add");
  EXPECT_EQ(find(window_test::LIST_ID).kind, "listbox");
  EXPECT_EQ(find(window_test::LIST_ID).items, (std::vector<std::string>{"02A0B1C2D3E4", "LAB1"}));
  // The selection is a zero-based index, so 1 is "LAB1".
  EXPECT_EQ(find(window_test::LIST_ID).selection, 1);
  EXPECT_EQ(find(window_test::CHECK_ID).kind, "checkbox");
  EXPECT_TRUE(find(window_test::CHECK_ID).checked);
  EXPECT_EQ(find(window_test::CLEAR_ID).caption, "CLR  <---");
  // The template calls this one a push button too; its owner-draw style is what sets it apart from
  // "Add".
  EXPECT_EQ(find(window_test::PICTURE_ID).kind, "bitmapbutton");
  EXPECT_EQ(find(window_test::CHECK_ID).rect, MapDialogRect(res::DluRect(7, 82, 86, 10)));
}

TEST_F(FormViewTest, AutomationClicksControlsAsATapWould) {
  window::Automation automation(app);
  auto& list = Get<window::ListBox>(window_test::LIST_ID);
  list.AddString("a");
  list.AddString("b");
  EXPECT_EQ(automation.ClickControl(window_test::CHECK_ID, std::nullopt), "");
  // For a list box the second argument picks the item to tap.
  EXPECT_EQ(automation.ClickControl(window_test::LIST_ID, 1), "");
  // Two items have indexes 0 and 1, so 2 is past the end and refused with an error text.
  EXPECT_NE(automation.ClickControl(window_test::LIST_ID, 2), "");
  // A check box has no items, so an index is refused even when it is 0.
  EXPECT_NE(automation.ClickControl(window_test::CHECK_ID, 0), "");
  EXPECT_NE(automation.ClickControl(4242, std::nullopt), "");
  // The accepted clicks take effect when the loop handles them, so the state is checked only after
  // this.
  app.RunUntilIdle();
  EXPECT_EQ(Get<window::CheckBox>(window_test::CHECK_ID).GetCheck(), window::BST_CHECKED);
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(list.GetAnchorIndex(), 1);
  // Selecting a list item sends no command through OnCommand, and the refused clicks left nothing
  // behind; only the check box reported.
  EXPECT_EQ(form->commands, std::vector<unsigned>{window_test::CHECK_ID});
  // This is the name the fixture gave to AdoptView, not the name of the C++ class.
  EXPECT_EQ(automation.ActiveViewClassName(), "Security");
}

// A form whose picture button asks first, as the capture log's clearing does.
class AskingForm : public window_test::RecordingForm {
 public:
  using RecordingForm::RecordingForm;
  // Does not return until the box is answered. It replaces the recording version without calling
  // it, so commands stays empty here.
  bool OnCommand(unsigned id) override {
    if (id == window_test::PICTURE_ID) {
      answers.push_back(window::MessageBox(this, "This will erase your log file. Are you sure?", "Clear log file",
                                           window::MB_YESNO | window::MB_ICONQUESTION));
    }
    return true;
  }
  std::vector<int> answers;
};

TEST(FormWithModalBox, ClickingAButtonThatAsksDoesNotHoldUpTheCaller) {
  window_test::RegisterTestFaces();
  window::App app;
  window::Automation automation(app);
  window_test::RecordingFrame frame;
  ASSERT_TRUE(frame.Create());
  auto* form = static_cast<AskingForm*>(frame.AdoptView(
      std::make_unique<AskingForm>(window_test::TestFormTemplate()), "Options", window::AFX_IDW_PANE_FIRST));
  frame.SetActiveView(form);
  frontend::HeadlessFrontend headless;
  // Plays the outside caller on its own thread, because the test's thread is busy in Run and, once
  // the button is clicked, inside the message box.
  std::thread controlSocket([&] {
    // Must return while the box is still open: the answer comes from this same thread, so a click
    // that waited for its command to finish would never end.
    EXPECT_EQ(automation.ClickControl(window_test::PICTURE_ID, std::nullopt), "");
    while (automation.OpenBoxes().empty()) std::this_thread::yield();
    EXPECT_NE(automation.ClickControl(window_test::CHECK_ID, std::nullopt), "");  // the box is in the way
    // Matches the IDNO expected below.
    EXPECT_EQ(automation.AnswerNewestBox("NO"), "");
    // Lets OnCommand return and store its answer before the loop is told to end.
    app.WaitIdle(10000);
    app.Quit(0);
  });
  app.Run(headless);
  controlSocket.join();
  // Exactly one entry: the button asked once, and the refused click on the check box added
  // nothing.
  EXPECT_EQ(form->answers, std::vector<int>{window::IDNO});
}

}  // namespace

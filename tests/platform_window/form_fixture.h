// A frame showing one form with a control of every kind, laid out like the analyzer's two forms,
// for the control and form tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/res/dialog_template.h"
#include "platform/window/app.h"
#include "platform/window/form_view.h"
#include "window_test_support.h"

namespace window_test {

inline constexpr int EDIT_ID = 1000;
inline constexpr int ADD_ID = 1012;
inline constexpr int LIST_ID = 1003;
inline constexpr int CLEAR_ID = 1008;
inline constexpr int CHECK_ID = 1010;
inline constexpr int PICTURE_ID = 1001;
inline constexpr const char* PICTURE_CAPTION = "TestFace";

// Records the commands and notifications its controls send, and the keys it gets.
class RecordingForm : public window::FormView {
 public:
  explicit RecordingForm(res::DialogTemplate dialog) : FormView(std::move(dialog)) {}
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  bool OnControlNotify(unsigned id, unsigned notification) override {
    notifications.push_back({id, notification});
    return true;
  }
  void OnKeyDown(unsigned virtualKey, unsigned /*repeatCount*/, unsigned /*flags*/) override {
    keysDown.push_back(virtualKey);
  }
  std::vector<unsigned> commands;
  std::vector<std::pair<unsigned, unsigned>> notifications;
  std::vector<unsigned> keysDown;
};

res::DialogTemplate TestFormTemplate();

// Registers the picture button's faces: "TESTFACEU" white with a red top-left pixel and
// "TESTFACED" black with a green one, both 117 x 31.
void RegisterTestFaces();

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  template <class ControlClass>
  ControlClass& Get(int id) {
    auto* control = form->GetControl<ControlClass>(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return *control;
  }
  // The centre of a control, in display coordinates.
  gdi::Point CentreOf(int id);

  window::App app;
  RecordingFrame frame;
  RecordingForm* form = nullptr;
};

}  // namespace window_test

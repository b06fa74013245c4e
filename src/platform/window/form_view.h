// A view laid out from a dialog template: its controls are made when the view is created, at the
// template's rectangles converted from dialog units (dialog_units.h), and their BN_CLICKED
// commands arrive at the view's OnCommand with the control's identifier.
#pragma once

#include <memory>
#include <vector>

#include "platform/res/dialog_template.h"
#include "platform/window/control.h"
#include "platform/window/view.h"

namespace window {

class FormView : public View {
 public:
  // The template is looked up with res::FindDialog when the view is created; an unknown id gives
  // an empty form.
  explicit FormView(int dialogTemplateId);
  // A template given directly (tests, forms made in code).
  explicit FormView(res::DialogTemplate dialogTemplate);

  int DialogTemplateId() const { return templateId_; }

  // The control with the identifier, as its class (nullptr when absent or of another class).
  template <class ControlClass>
  ControlClass* GetControl(int id) const {
    return dynamic_cast<ControlClass*>(GetDlgItem(id));
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  std::vector<ControlInfo> DescribeControls() const;

  int OnCreate() override;

 private:
  void CreateControls(const res::DialogTemplate& dialog);

  int templateId_ = 0;
  std::unique_ptr<res::DialogTemplate> ownTemplate_;
  std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace window

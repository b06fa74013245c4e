/*
 * Turns a dialog template into child controls while the view's own window is being created, and
 * owns them from then on. OnCreate chooses the template and hands it to CreateControls, which
 * builds each control in template order and keeps those whose window could be made.
 */
#include "platform/window/form_view.h"

#include "platform/res/resources.h"
#include "platform/window/bitmap_button.h"
#include "platform/window/check_box.h"
#include "platform/window/dialog_units.h"
#include "platform/window/edit_box.h"
#include "platform/window/list_box.h"
#include "platform/window/push_button.h"

namespace window {

namespace {

std::unique_ptr<Control> MakeControl(const res::DialogControl& spec) {
  switch (spec.kind) {
    case res::ControlKind::EditBox:
      return std::make_unique<EditBox>();
    case res::ControlKind::ListBox:
      return std::make_unique<ListBox>();
    case res::ControlKind::CheckBox:
      return std::make_unique<CheckBox>();
    case res::ControlKind::PushButton:
      // Owner draw is tested first, so a button with both styles becomes a BitmapButton and its
      // multiline style is not looked at.
      if ((spec.style & res::BS_OWNERDRAW) != 0) return std::make_unique<BitmapButton>();
      return std::make_unique<PushButton>((spec.style & res::BS_MULTILINE) != 0);
  }
  return nullptr;
}

}  // namespace

FormView::FormView(int dialogTemplateId) : templateId_(dialogTemplateId) {}

FormView::FormView(res::DialogTemplate dialogTemplate)
    : ownTemplate_(std::make_unique<res::DialogTemplate>(std::move(dialogTemplate))) {}

int FormView::OnCreate() {
  // A template given to the constructor wins over the identifier.
  const res::DialogTemplate* dialog = ownTemplate_ ? ownTemplate_.get() : res::FindDialog(templateId_);
  if (dialog != nullptr) CreateControls(*dialog);
  return View::OnCreate();
}

void FormView::CreateControls(const res::DialogTemplate& dialog) {
  for (const res::DialogControl& spec : dialog.controls) {
    std::unique_ptr<Control> control = MakeControl(spec);
    if (!control) continue;
    // The caption must be set before AutoLoad runs below, which depends on it.
    control->SetWindowText(spec.caption);
    // A control whose window can't be made is destroyed at the end of this pass, and the rest of
    // the form is still built.
    if (!control->CreateWnd(this, spec.id, MapDialogRect(spec.rect), true)) continue;
    // A bitmap button finds its faces from its caption as soon as it exists.
    if (auto* bitmapButton = dynamic_cast<BitmapButton*>(control.get())) bitmapButton->AutoLoad();
    controls_.push_back(std::move(control));
  }
}

std::vector<ControlInfo> FormView::DescribeControls() const {
  std::vector<ControlInfo> infos;
  for (const auto& control : controls_) infos.push_back(control->Describe());
  return infos;
}

}  // namespace window

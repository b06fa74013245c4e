#include "screens/mac_keypad.h"

#include <string>

#include "platform/window/edit_box.h"
#include "platform/window/form_view.h"
#include "platform/window/messages.h"
#include "platform/window/push_button.h"

namespace screens {
namespace {

// Five keys a row, four rows; the last row is F, then the backspace and DONE, two keys wide each.
constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr int kGap = 3;
constexpr char kDigits[] = "0123456789ABCDEF";

// A key of the keypad: pressed like a button, but the address box keeps the focus, so typing on a
// keyboard goes on where the keypad left off.
class KeypadKey final : public window::PushButton {
 public:
  bool AcceptsFocus() const override { return false; }
};

// The rectangle of the key that starts in the given cell and spans `span` cells.
gdi::Rect CellRect(int index, int span) {
  const gdi::Rect& area = MacKeypad::AREA;
  const int width = (area.Width() - (kColumns - 1) * kGap) / kColumns;
  const int height = (area.Height() - (kRows - 1) * kGap) / kRows;
  const int column = index % kColumns;
  const int row = index / kColumns;
  const int left = area.left + column * (width + kGap);
  const int top = area.top + row * (height + kGap);
  return {left, top, left + span * width + (span - 1) * kGap, top + height};
}

}  // namespace

MacKeypad::MacKeypad() = default;
MacKeypad::~MacKeypad() = default;

void MacKeypad::Create(window::FormView& form, std::vector<int> covered) {
  form_ = &form;
  covered_ = std::move(covered);
  struct Key {
    int id;
    std::string caption;
    int cell;
    int span;
  };
  std::vector<Key> layout;
  for (int digit = 0; digit < KEYPAD_DIGITS; ++digit) layout.push_back({IDC_KEYPAD_FIRST + digit, {kDigits[digit]}, digit, 1});
  layout.push_back({IDC_KEYPAD_BACKSPACE, "<---", KEYPAD_DIGITS, 2});
  layout.push_back({IDC_KEYPAD_DONE, "DONE", KEYPAD_DIGITS + 2, 2});
  for (const Key& key : layout) {
    auto button = std::make_unique<KeypadKey>();
    button->SetWindowText(key.caption);
    if (button->CreateWnd(&form, key.id, CellRect(key.cell, key.span), false)) keys_.push_back(std::move(button));
  }
}

void MacKeypad::Show(bool show) {
  if (form_ == nullptr || show == shown_) return;
  shown_ = show;
  for (const int id : covered_) {
    if (window::Wnd* control = form_->GetDlgItem(id)) control->ShowWindow(!show);
  }
  for (const auto& key : keys_) key->ShowWindow(show);
  form_->Invalidate(true);
}

bool MacKeypad::OnCommand(unsigned id, window::EditBox* box) {
  const int key = static_cast<int>(id);
  if (key < IDC_KEYPAD_FIRST || key > IDC_KEYPAD_DONE) return false;
  if (key == IDC_KEYPAD_DONE) {
    Show(false);
  } else if (box != nullptr) {
    const unsigned typed = key == IDC_KEYPAD_BACKSPACE ? window::VK_BACK
                                                       : static_cast<unsigned char>(kDigits[key - IDC_KEYPAD_FIRST]);
    box->SendMessage(window::WM_CHAR, typed, 1);
  }
  return true;
}

}  // namespace screens

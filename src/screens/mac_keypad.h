// The keys that enter an address where no keyboard is attached (a touch handheld): the sixteen
// hexadecimal digits, a backspace and DONE, laid over the security screen's lists while its
// address box has the focus. A key types into the box as the keyboard would and leaves the box the
// focus, so keyboard and keypad may be mixed.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/geometry.h"

namespace window {
class EditBox;
class FormView;
class PushButton;
}  // namespace window

namespace screens {

// The keys' control identifiers: the digits 0 to F in order, then the backspace and DONE.
inline constexpr int IDC_KEYPAD_FIRST = 1100;
inline constexpr int KEYPAD_DIGITS = 16;
inline constexpr int IDC_KEYPAD_BACKSPACE = IDC_KEYPAD_FIRST + KEYPAD_DIGITS;
inline constexpr int IDC_KEYPAD_DONE = IDC_KEYPAD_BACKSPACE + 1;

class MacKeypad {
 public:
  // Where the keys lie, in the form's pixels: over both lists and the buttons beside them.
  static constexpr gdi::Rect AREA{4, 40, 236, 194};

  MacKeypad();
  ~MacKeypad();
  MacKeypad(const MacKeypad&) = delete;
  MacKeypad& operator=(const MacKeypad&) = delete;

  // Makes the keys, hidden, on the form; `covered` are the form's controls they lie over, hidden
  // while the keypad shows.
  void Create(window::FormView& form, std::vector<int> covered);
  void Show(bool show);
  bool IsShown() const { return shown_; }
  // A key's click typed into the box (DONE closes the keypad); false for any other command.
  bool OnCommand(unsigned id, window::EditBox* box);

 private:
  window::FormView* form_ = nullptr;
  std::vector<std::unique_ptr<window::PushButton>> keys_;
  std::vector<int> covered_;
  bool shown_ = false;
};

}  // namespace screens

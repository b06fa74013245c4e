// The security screen: the authorized list the user builds by hand, from the access point table
// or from alarms, and the unauthorized list the alarm fills, each in a list box with its size,
// with the buttons that edit them and save them to and load them from their files.
#pragma once

#include <string>

#include "screens/mac_keypad.h"
#include "ui/screen_view.h"

namespace window {
class EditBox;
class ListBox;
}  // namespace window

namespace screens {

class Security : public ui::ScreenView {
 public:
  Security();
  ~Security() override;

  // The form's controls, then the keypad over them, hidden until the address box has the focus.
  int OnCreate() override;
  // The two counts (while the keypad is hidden), the word that a refused address gets, then the
  // list boxes rebuilt from the lists that changed since the last time.
  void OnDraw(gdi::Dc& dc) override;
  // The Down key goes back to the main menu.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;
  // Only the INC box; taps on the controls go to the controls.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  bool OnCommand(unsigned id) override;
  // The address box took the focus (the keypad opens) or Enter was pressed in it (Add).
  bool OnControlNotify(unsigned id, unsigned notification) override;

 private:
  // The edit box's text into entryText_, as the form's data exchange would.
  void ReadEntryText();

  void OnAdd();
  void OnDelete();
  void OnAuthorize();
  void OnClearAuthorized();
  void OnClearUnauthorized();
  void OnGenerate();
  void OnSave();
  void OnRetrieve();
  void RefillChangedLists();

  window::EditBox* EntryBox() const;
  window::ListBox* AuthListBox() const;
  window::ListBox* UnauthListBox() const;

  std::string entryText_;
  MacKeypad keypad_;
  bool entryRefused_ = false;  // the last Add was not an address: said on the screen until the next command
};

}  // namespace screens

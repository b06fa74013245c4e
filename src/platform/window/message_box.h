// Message boxes: a small modal dialog with a caption, wrapped text, an optional stop or question
// icon and OK or Yes/No buttons, drawn over the display.
//
// On the UI thread MessageBox is modal through a nested loop: the display keeps repainting,
// posted messages keep being handled (so further boxes can open on top), and the automation keeps
// answering, but taps elsewhere, keys, text and commands do nothing until it is answered. From any
// other thread it blocks only that thread: the box is listed and drawn all the same, a tap on it
// goes to it, and the UI thread's taps elsewhere, keys, text and commands go on reaching the
// screen. Every open box is listed oldest first; a tap on a box's button (or
// Automation::AnswerNewestBox on the newest) closes it. Every box is also one line on stderr
// (message_box_line.h). Without an App, or once the App quits, MessageBox returns 0 at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/status.h"

namespace window {

class Wnd;

// An open box as the automation reports it.
struct MessageBoxInfo {
  std::string text;
  std::string caption;
  std::vector<std::string> buttons;  // "OK", "YES", "NO"
};

// Buttons (low bits of the type).
inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_YESNO = 0x00000004;
// Icons.
inline constexpr unsigned MB_ICONSTOP = 0x00000010;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;

// Results.
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a box and returns the pressed button's result (0 when the App quits first). text and
// caption are Latin-1; '\n' breaks a line, long lines wrap at spaces. owner may be nullptr.
// `where` names the device or file the box speaks of on the box's line on stderr only: the box
// keeps its fixed text.
int MessageBox(Wnd* owner, std::string_view text, std::string_view caption, unsigned type,
               std::string_view where = {});

// The lower layers' failures shown as they always were: a box with an OK button, no owner and no
// icon, on the thread that reports, which it holds up until the box is answered.
class MessageBoxReport final : public sys::FailureReport {
 public:
  void Report(const std::string& text, const std::string& caption) override {
    MessageBox(nullptr, text, caption, MB_OK);
  }
  void ReportAt(const std::string& text, const std::string& caption, const std::string& where) override {
    MessageBox(nullptr, text, caption, MB_OK, where);
  }
};

}  // namespace window

// The one line on stderr that stands for a message box: caption and text, however the text was
// broken into lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/message_box_line.h"

namespace {

struct LineCase {
  const char* name;
  std::string caption;
  std::string text;
  std::string line;
  std::string where = {};
};

const LineCase LINE_CASES[] = {
    {"caption and text", "File I/O Error", "Unable to open geiger file", "File I/O Error: Unable to open geiger file"},
    {"no caption", "", "Cannot Open Connection To Board.", "Cannot Open Connection To Board."},
    {"no text", "WaveOut Error", "", "WaveOut Error"},
    {"line breaks become spaces", "ALERT!", "AP#02A0B1C2D3E4\nis not\r\nauthorized.",
     "ALERT!: AP#02A0B1C2D3E4 is not authorized."},
    {"blank lines and spaces around breaks", "", "Snapshot data has been saved to\n\n   \\KQ000001.kqs\n",
     "Snapshot data has been saved to \\KQ000001.kqs"},
    {"tabs and other controls", " Warn\t", "a\tb\x07" "c", "Warn: a b c"},
    {"Latin-1 becomes UTF-8", "Fehler", "Ger\xe4t \xb0", "Fehler: Ger\xc3\xa4t \xc2\xb0"},
    {"nothing at all", "", " \n ", ""},
    {"where it happened", "", "Cannot Open Connection To Board.",
     "Cannot Open Connection To Board. (/dev/ttyUSB0: No such file or directory)", "/dev/ttyUSB0: No such file or directory"},
    {"where, on one line", "File I/O Error", "Unable to open geiger file",
     "File I/O Error: Unable to open geiger file (/r/windows/spike.wav)", "\n/r/windows/spike.wav\n"},
    {"only where", "", "", "(/dev/null)", "/dev/null"},
};

TEST(MessageBoxLine, IsOneLineOfCaptionAndText) {
  for (const LineCase& c : LINE_CASES) {
    EXPECT_EQ(window::MessageBoxLine(c.caption, c.text, c.where), c.line) << c.name;
  }
}

TEST(MessageBoxLine, EchoWritesTheLineToStderr) {
  // Capturing has to start before the call, or the line would go to the real stderr. The newline
  // at the end is added by the echo, not by MessageBoxLine.
  testing::internal::CaptureStderr();
  window::EchoMessageBox("Clear log file", "This will erase your log file.\nAre you sure?");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Clear log file: This will erase your log file. Are you sure?\n");
}

}  // namespace

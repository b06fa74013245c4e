// Every message box is also written to standard error as one line, whatever shows the display:
// a run without a screen (headless, under a service manager, in a test's log) then says what it
// is waiting for instead of waiting in silence.
#pragma once

#include <string>
#include <string_view>

namespace window {

// "caption: text", or just the one of them that is not empty, and then " (where)" when the box's
// subject is named: the device or file the box speaks of, which its fixed text does not say. Line
// breaks (and any other control characters) become one space each run, blanks at either end are
// dropped, so the box is one line however its text was broken; Latin-1 becomes UTF-8 for the
// terminal.
std::string MessageBoxLine(std::string_view caption, std::string_view text, std::string_view where = {});

// Writes MessageBoxLine and a newline to stderr in one call, so that lines from boxes opened on
// different threads at once do not mix.
void EchoMessageBox(std::string_view caption, std::string_view text, std::string_view where = {});

}  // namespace window

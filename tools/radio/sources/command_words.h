// Splits a command line such as "hackrf_sweep -f 2400:2500 -w 500000" into the program and its
// arguments the way a user expects from a shell, but without one: words are separated by blanks,
// '...' and "..." quote blanks, a backslash escapes the next character. Nothing else is special:
// no variables, globs, redirections, pipes or command separators, so the text can only ever run
// the one program it names, with exactly the words it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace radio {

// The words; a failure for an unclosed quote, a trailing backslash or no words at all.
sys::Result<std::vector<std::string>> SplitCommandWords(std::string_view text);

}  // namespace radio

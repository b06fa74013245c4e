// The command line every board program reads the same way: --help and --version, where its line
// is (--link), what it records of the host (--host-log), how it is paced (--unpaced, --fast), and
// the refusal of a word nobody knows. Each program adds its own options and keeps its own usage
// text; kq3-boardsim and kq3-radio read theirs through here.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace boardkit {

// What a command line asks for: Fail is what a program makes of a refused one.
enum class ProgramAction { Run, Help, Version, Fail };

// The options every board program takes.
struct CommonBoardOptions {
  std::string linkPath;     // --link: a symbolic link to the pseudo-terminal's device
  std::string hostLogPath;  // --host-log: JSON lines of every host message
  bool unpaced = false;     // --unpaced: write as fast as the reader takes bytes
  bool fast = false;        // --fast: a recording played without its pauses
};

// The words that follow the option being read.
class OptionValues {
 public:
  OptionValues(const std::vector<std::string_view>& args, std::size_t& at) : args_(args), at_(at) {}

  // The option's value: the next word, when there is one and it is not empty.
  std::optional<std::string> Value();
  // A value that may be left out: the next word when it is not an option, else "".
  std::string OptionalValue();
  // The option's value stored in `into`, or a failure saying `missing` when there is none.
  sys::Status Into(std::string& into, const char* missing);

 private:
  const std::vector<std::string_view>& args_;
  std::size_t& at_;  // the option's own index; a value taken moves it on
};

// A program's own options: nothing when `option` is none of them, else done or the one line why not.
using OwnOptions = std::function<std::optional<sys::Status>(std::string_view option, OptionValues& values)>;

// Reads the words in order and answers Run, Help or Version, or the one line why the words are
// refused. --help (or -h) and --version end the reading at once; the common options fill `common`;
// every other word goes to `own`, and one that neither knows fails as "unknown option 'WORD'".
sys::Result<ProgramAction> ReadBoardCommandLine(const std::vector<std::string_view>& args, CommonBoardOptions& common,
                                                const OwnOptions& own);

}  // namespace boardkit

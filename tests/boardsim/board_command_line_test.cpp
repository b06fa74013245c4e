// The board programs' shared command line: the common options, a program's own beside them, and
// what ends or refuses the reading.
#include "boardkit/line/board_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boardkit {
namespace {

// What one reading produced. After a refusal the action holds the reason instead of a value, so
// tests check it before dereferencing.
struct Read {
  sys::Result<ProgramAction> action = ProgramAction::Run;
  CommonBoardOptions common;
  std::string scene;     // the test program's own options: --scene NAME,
  std::string optional;  // --maybe [WORD] and --refuse
};

Read ReadLine(std::vector<std::string_view> args) {
  Read read;
  // The program's own handler has three answers: nullopt means the word is not its own, a default
  // Status means it was accepted, and a Failure ends the reading with that reason. A word that
  // neither side knows becomes an unknown option.
  auto own = [&read](std::string_view arg, OptionValues& values) -> std::optional<sys::Status> {
    if (arg == "--scene") return values.Into(read.scene, "--scene needs a name");
    if (arg == "--maybe") {
      read.optional = values.OptionalValue();
      return sys::Status();
    }
    if (arg == "--refuse") return sys::Failure("--refuse is refused");
    return std::nullopt;
  };
  read.action = ReadBoardCommandLine(args, read.common, own);
  return read;
}

TEST(BoardCommandLine, CommonAndOwnOptionsAreReadTogether) {
  // Own and common options alternate, so this also shows that reading goes on after an own option
  // has taken its value.
  const Read r = ReadLine({"--unpaced", "--scene", "office", "--link", "/tmp/b", "--fast", "--host-log", "h.json"});
  ASSERT_TRUE(r.action) << r.action.Reason();
  EXPECT_EQ(*r.action, ProgramAction::Run);
  EXPECT_TRUE(r.common.unpaced);
  EXPECT_TRUE(r.common.fast);
  EXPECT_EQ(r.common.linkPath, "/tmp/b");
  EXPECT_EQ(r.common.hostLogPath, "h.json");
  EXPECT_EQ(r.scene, "office");
}

TEST(BoardCommandLine, WhatEndsOrRefusesTheReading) {
  struct Case {
    const char* what;
    std::vector<std::string_view> args;
    std::optional<ProgramAction> action;  // nothing: refused with `reason`
    std::string reason;
  };
  // Words are read from left to right and the first one that ends or refuses the reading decides.
  // That is why --help hides a later --bogus, while --bogus in front of --help is refused.
  const Case cases[] = {
      {"help ends it before a bad word", {"--help", "--bogus"}, ProgramAction::Help, ""},
      {"-h is help", {"-h"}, ProgramAction::Help, ""},
      {"version", {"--unpaced", "--version"}, ProgramAction::Version, ""},
      {"a bad word before help", {"--bogus", "--help"}, std::nullopt, "unknown option '--bogus'"},
      {"a common option without its value", {"--link"}, std::nullopt, "--link needs a path"},
      {"an empty value", {"--host-log", ""}, std::nullopt, "--host-log needs a file"},
      {"an own option without its value", {"--scene"}, std::nullopt, "--scene needs a name"},
      {"an own option's refusal", {"--refuse"}, std::nullopt, "--refuse is refused"},
      {"a bare word", {"office"}, std::nullopt, "unknown option 'office'"},
  };
  for (const Case& c : cases) {
    const Read r = ReadLine(c.args);
    if (c.action) {
      // Stops before the dereference below if the line was refused; the case's text tells which
      // row failed.
      ASSERT_TRUE(r.action) << c.what << ": " << r.action.Reason();
      EXPECT_EQ(*r.action, *c.action) << c.what;
    } else {
      ASSERT_FALSE(r.action) << c.what;
      EXPECT_EQ(r.action.Reason(), c.reason) << c.what;
    }
  }
}

TEST(BoardCommandLine, AnOptionalValueIsTheNextWordUnlessItIsAnOption) {
  EXPECT_EQ(ReadLine({"--maybe", "here"}).optional, "here");
  // A missing optional value is no error: --maybe yields an empty string and leaves --unpaced to
  // be read next.
  const Read r = ReadLine({"--maybe", "--unpaced"});
  EXPECT_EQ(r.optional, "");
  EXPECT_TRUE(r.common.unpaced) << "the option after it is read as an option";
  EXPECT_EQ(ReadLine({"--maybe"}).optional, "");
}

}  // namespace
}  // namespace boardkit

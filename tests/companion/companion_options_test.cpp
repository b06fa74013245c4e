// kq3-companion's command line.
#include "companion/companion_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using companion::CompanionAction;
using companion::ParseCompanionCommandLine;

// Checks what ParseCompanionCommandLine makes of an argument list: run with options, fail with an
// error, or show help. Accepted and refused lines stand in two tables, and one parameterized body
// per table runs each row as its own named test, so a new case needs only a new row. Where a line
// should run, the action is asserted before the options are looked at, and the parser's error is
// printed if that fails. Numeric limits are tried on both sides: port 65535 passes and 65536 is
// refused.
TEST(CompanionOptions, DefaultsListenWhereTheAnalyzerLooks) {
  const auto cl = ParseCompanionCommandLine({});
  ASSERT_EQ(cl.action, CompanionAction::Run);
  EXPECT_EQ(cl.options.listen, (net::Endpoint{"127.0.0.1", 18770}));
  EXPECT_FALSE(cl.options.json);
  EXPECT_EQ(cl.options.idleTimeoutSeconds, 10);
}

TEST(CompanionOptions, IdleTimeOutInWholeSeconds) {
  // 86400 is 24 * 3600, one full day and the largest value taken. A failed ASSERT_EQ leaves the
  // whole test, so the values after it are not tried.
  for (const auto& [text, seconds] : {std::pair{"1", 1}, std::pair{"10", 10}, std::pair{"86400", 86400}}) {
    const auto cl = ParseCompanionCommandLine({"--idle-timeout", text});
    ASSERT_EQ(cl.action, CompanionAction::Run) << text << ": " << cl.error;
    EXPECT_EQ(cl.options.idleTimeoutSeconds, seconds);
  }
}

struct GoodCase {
  const char* name;
  // Views of string literals, which last as long as the program, so rows can be copied without
  // their text dangling.
  std::vector<std::string_view> args;
  net::Endpoint listen;
  bool json;
};

class GoodCommandLines : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLines, AreRead) {
  const auto cl = ParseCompanionCommandLine(GetParam().args);
  ASSERT_EQ(cl.action, CompanionAction::Run) << cl.error;
  EXPECT_EQ(cl.options.listen, GetParam().listen);
  EXPECT_EQ(cl.options.json, GetParam().json);
}

// Every row states both options, so "Json" also shows that the address keeps its default, and
// "Listen" that json stays false. In "Ipv6" the brackets keep the address's colons apart from the
// port's: [::1]:65535 gives host ::1 and port 65535.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodCommandLines,
    ::testing::Values(GoodCase{"Json", {"--json"}, {"127.0.0.1", 18770}, true},
                      GoodCase{"Listen", {"--listen", "0.0.0.0:7000"}, {"0.0.0.0", 7000}, false},
                      GoodCase{"AnyPort", {"--listen", "127.0.0.1:0", "--json"}, {"127.0.0.1", 0}, true},
                      GoodCase{"Ipv6", {"--listen", "[::1]:65535"}, {"::1", 65535}, false},
                      GoodCase{"HostName", {"--listen", "localhost:18770"}, {"localhost", 18770}, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string_view> args;
};

class BadCommandLines : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLines, FailWithOneLine) {
  const auto cl = ParseCompanionCommandLine(GetParam().args);
  EXPECT_EQ(cl.action, CompanionAction::Fail);
  EXPECT_FALSE(cl.error.empty());
  // The error is meant to be shown as a single line, so it may not hold a newline even at its end.
  EXPECT_EQ(cl.error.find('\n'), std::string::npos);
}

// The last argument names each test after its row; GoogleTest needs these names unique within the
// table and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Lines, BadCommandLines,
                         ::testing::Values(BadCase{"Unknown", {"--frobnicate"}},
                                           BadCase{"ListenWithoutValue", {"--listen"}},
                                           BadCase{"NoPort", {"--listen", "localhost"}},
                                           BadCase{"PortTooBig", {"--listen", "127.0.0.1:65536"}},
                                           BadCase{"PortNotANumber", {"--listen", "127.0.0.1:x"}},
                                           BadCase{"EmptyPort", {"--listen", "127.0.0.1:"}},
                                           BadCase{"BadHost", {"--listen", "bad_host!:7000"}},
                                           BadCase{"IdleTimeoutWithoutValue", {"--idle-timeout"}},
                                           BadCase{"IdleTimeoutZero", {"--idle-timeout", "0"}},
                                           BadCase{"IdleTimeoutNegative", {"--idle-timeout", "-5"}},
                                           BadCase{"IdleTimeoutFraction", {"--idle-timeout", "1.5"}},
                                           BadCase{"IdleTimeoutBeyondADay", {"--idle-timeout", "86401"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CompanionOptions, HelpIsAsked) {
  EXPECT_EQ(ParseCompanionCommandLine({"--help"}).action, CompanionAction::Help);
  EXPECT_NE(companion::CompanionUsageText().find("IRServer"), std::string::npos);
}

}  // namespace

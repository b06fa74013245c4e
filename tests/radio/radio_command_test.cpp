// `kq3 --radio "ARGS"`: the arguments become kq3-radio's words without any shell, the option goes
// with neither --port nor --demo, the analyzer runs on the radio it started, and a radio that
// cannot start has its own line printed and the analyzer ends with exit code 2.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "model/receiver_state.h"
#include "radio/radio_e2e.h"
#include "support/polling.h"

namespace radiotest {
namespace {

struct Split {
  const char* text;
  std::vector<std::string> words;  // empty with `fails` set
  bool fails = false;
};

class RadioArguments : public ::testing::TestWithParam<Split> {};

TEST_P(RadioArguments, SplitIntoWordsAsAShellWouldWithoutOne) {
  const sys::Result<std::vector<std::string>> words = app::SplitWords(GetParam().text);
  if (GetParam().fails) {
    EXPECT_FALSE(words);
    EXPECT_FALSE(words.Reason().empty());
    return;
  }
  ASSERT_TRUE(words) << words.Reason();
  EXPECT_EQ(*words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RadioArguments,
    ::testing::Values(Split{"--interface mon0", {"--interface", "mon0"}},
                      Split{"  --pcap\t-  ", {"--pcap", "-"}},
                      Split{"--pcap 'my capture.pcap'", {"--pcap", "my capture.pcap"}},
                      Split{R"(--pcap "it's here.pcap")", {"--pcap", "it's here.pcap"}},
                      Split{R"(--pcap a\ b.pcap)", {"--pcap", "a b.pcap"}},
                      Split{"--pcap ''", {"--pcap", ""}},
                      // No shell: these stay words, nothing runs.
                      Split{"--interface mon0; rm -rf /tmp/x", {"--interface", "mon0;", "rm", "-rf", "/tmp/x"}},
                      Split{"--pcap $(reboot) `id` | cat", {"--pcap", "$(reboot)", "`id`", "|", "cat"}},
                      Split{"", {}},
                      Split{"--pcap 'open", {}, true},
                      Split{"--pcap \"open", {}, true},
                      Split{"--pcap end\\", {}, true}));

struct Refused {
  std::vector<std::string_view> args;
  const char* said;
};

class RadioOption : public ::testing::TestWithParam<Refused> {};

TEST_P(RadioOption, IsRefusedWithOneLine) {
  const app::ParseResult parsed = app::ParseCommandLine(GetParam().args);
  EXPECT_EQ(parsed.action, app::Action::Fail);
  EXPECT_NE(parsed.error.find(GetParam().said), std::string::npos) << parsed.error;
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, RadioOption,
    ::testing::Values(Refused{{"--radio", "--pcap x", "--port", "/dev/ttyS0"}, "--radio goes with neither --demo nor --port"},
                      Refused{{"--port", "/dev/ttyS0", "--radio", "--pcap x"}, "--radio goes with neither --demo nor --port"},
                      Refused{{"--radio", "--pcap x", "--demo"}, "--radio goes with neither --demo nor --port"},
                      Refused{{"--radio"}, "--radio needs kq3-radio's arguments"},
                      Refused{{"--radio", "--pcap 'x"}, "--radio: an unterminated '"}));

TEST(RadioOption, KeepsTheWords) {
  const app::ParseResult parsed = app::ParseCommandLine({"--radio", "--pcap 'a b.pcap' --fast"});
  ASSERT_EQ(parsed.action, app::Action::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.radio);
  EXPECT_EQ(parsed.options.radioArgs, (std::vector<std::string>{"--pcap", "a b.pcap", "--fast"}));
}

TEST(RadioProgram, TheAnalyzerRunsOnTheRadioItStarted) {
  kq3test::TempFolder folder;
  const auto hostLog = folder.Path() / "host log.jsonl";  // a blank in a path survives the quoting
  const std::string radioArgs = "--pcap '" + PcapPath("ssid-logger_beacons").string() + "' --fast --unpaced --host-log '" +
                                hostLog.string() + "'";
  kq3test::AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", radioArgs});
  GoToStationList(analyzer, hostLog);
  if (HasFatalFailure()) return;
  ExpectAnalyzerShows(analyzer, ExpectFromTshark(ReadTsharkFields(FieldsPath("ssid-logger_beacons"))));
  // When the station list's mode reached the radio before its serial number was asked for, the
  // answer follows the whole capture it streams, unpaced: it can come just after the last frame.
  const nlohmann::json state = kq3test::StateWhen(analyzer, [](const nlohmann::json& s) {
    return s["receiver"]["serialNumber"] != model::INITIAL_SERIAL_NUMBER;
  });
  ASSERT_FALSE(state.is_null()) << "the radio's serial number never came";
  EXPECT_EQ(state["receiver"]["firmwareVersion"], "kq3-radio pcap");
  EXPECT_EQ(state["receiver"]["serialNumber"], "ssid-logger_beacons.pcap");
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST(RadioProgram, ARadioThatCannotStartHasItsLinePrinted) {
  kq3test::TempFolder folder;
  const kq3test::RunResult run = kq3test::RunProgram(
      kq3test::ProgramPath("kq3"),
      {"--headless", "--root", (folder.Path() / "root").string(), "--audio", "none", "--radio", "--interface kq3nosuch0"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kq3-radio: kq3nosuch0: no such interface (ip link lists them)\n");
}

}  // namespace
}  // namespace radiotest

// `kq3 --radio "ARGS"`: the arguments become kq3-radio's words without any shell, the option goes
// with neither --port nor --demo, the analyzer runs on the radio it started, and a radio that
// cannot start has its own line printed and the analyzer ends with exit code 2 at once, whatever
// its control clients wait for; a radio that starts late is waited for, and SIGTERM and SIGINT
// end the analyzer while it waits and while it runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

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
  EXPECT_EQ(state["receiver"]["serialNumber"], "ssid-logge");  // the name, cut to fit the main menu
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

// A pipe whose reading end becomes the analyzer's standard input, and so kq3-radio's.
class StandardInput {
 public:
  StandardInput() {
    if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~StandardInput() {
    CloseReadEnd();
    Close();
  }
  int ReadEnd() const { return fds_[0]; }
  // Once the analyzer has it: then only the analyzer's side holds it.
  void CloseReadEnd() {
    if (fds_[0] >= 0) close(fds_[0]);
    fds_[0] = -1;
  }
  bool Write(const std::string& bytes) {
    return fds_[1] >= 0 && write(fds_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void Close() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `ssh host tcpdump -w - |` can take a while to send the stream's header: the analyzer waits for
// as long as its radio runs, and then hears it.
TEST(RadioProgram, AStreamThatStartsLateIsHeard) {
  kq3test::TempFolder folder;
  StandardInput input;
  const auto hostLog = folder.Path() / "host.jsonl";
  kq3test::AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", "--pcap - --host-log '" + hostLog.string() + "'"},
                                    kq3test::RunAs::TestUser, {}, kq3test::ShownIn::Headless, input.ReadEnd());
  input.CloseReadEnd();
  ASSERT_TRUE(analyzer.Started());
  std::this_thread::sleep_for(std::chrono::seconds(10));
  // A stream is live: its frames count once the analyzer listens, so they follow the station list.
  const std::string capture = FileBytes(PcapPath("ssid-logger_beacons"));
  constexpr std::size_t PCAP_HEADER_BYTES = 24;
  ASSERT_TRUE(input.Write(capture.substr(0, PCAP_HEADER_BYTES)));
  GoToStationList(analyzer, hostLog);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(input.Write(capture.substr(PCAP_HEADER_BYTES)));
  input.Close();
  ExpectAnalyzerShows(analyzer, ExpectFromTshark(ReadTsharkFields(FieldsPath("ssid-logger_beacons"))));
  EXPECT_EQ(analyzer.Quit(), 0);
}

// "At once": within a second; a sanitized program takes several times as long to tear down.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int AT_ONCE_MS = 5000;
#else
constexpr int AT_ONCE_MS = 1000;
#endif

// The radio fails while a control client waits for an answer that the user-interface thread,
// not running yet, would give: the analyzer ends all the same, at once, with the radio's line.
TEST(RadioProgram, ARadioThatFailsEndsTheAnalyzerAtOnceWhateverItsClientsWaitFor) {
  kq3test::TempFolder folder;
  StandardInput input;
  kq3test::AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", "--pcap -"}, kq3test::RunAs::TestUser, {},
                                    kq3test::ShownIn::Headless, input.ReadEnd());
  input.CloseReadEnd();
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Send({{"cmd", "state"}}));
  ASSERT_TRUE(analyzer.Send({{"cmd", "idle"}}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto failed = std::chrono::steady_clock::now();
  ASSERT_TRUE(input.Write(std::string(64, 'x')));  // no capture's header
  input.Close();
  EXPECT_EQ(analyzer.WaitForExit(AT_ONCE_MS), 2) << analyzer.Stderr();
  EXPECT_LT(SecondsSince(failed), AT_ONCE_MS / 1000.0);
  RecordProperty("seconds_to_exit", std::to_string(SecondsSince(failed)));
  EXPECT_NE(analyzer.Stderr().find("kq3-radio: "), std::string::npos) << analyzer.Stderr();
}

struct Stopping {
  int signal;
  bool radioRunning;  // else its stream has not begun: the analyzer still waits for the radio
};

class RadioProgramStop : public ::testing::TestWithParam<Stopping> {};

// A user's kill or Ctrl-C ends the analyzer in every state, with a control client connected
// that has sent requests.
TEST_P(RadioProgramStop, EndsTheAnalyzerWithAClientConnected) {
  kq3test::TempFolder folder;
  StandardInput input;
  const std::string radio =
      GetParam().radioRunning ? "--pcap '" + PcapPath("ssid-logger_beacons").string() + "'" : std::string("--pcap -");
  kq3test::AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", radio}, kq3test::RunAs::TestUser, {},
                                    kq3test::ShownIn::Headless, input.ReadEnd());
  input.CloseReadEnd();
  ASSERT_TRUE(analyzer.Started());
  if (GetParam().radioRunning) {
    ASSERT_FALSE(kq3test::StateWhen(analyzer, [](const nlohmann::json& s) {
                   return s["receiver"]["firmwareVersion"] == "kq3-radio pcap";
                 }).is_null());
  } else {
    ASSERT_TRUE(analyzer.Send({{"cmd", "state"}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_TRUE(analyzer.SendSignal(GetParam().signal));
  EXPECT_EQ(analyzer.WaitForExit(5000), 0) << analyzer.Stderr();
  EXPECT_LT(SecondsSince(signalled), 3.0);
}

INSTANTIATE_TEST_SUITE_P(SignalsAndStates, RadioProgramStop,
                         ::testing::Values(Stopping{SIGTERM, false}, Stopping{SIGINT, false}, Stopping{SIGTERM, true},
                                           Stopping{SIGINT, true}),
                         [](const ::testing::TestParamInfo<Stopping>& p) {
                           return std::string(p.param.signal == SIGTERM ? "Sigterm" : "Sigint") +
                                  (p.param.radioRunning ? "WhileRunning" : "WhileTheRadioStarts");
                         });

}  // namespace
}  // namespace radiotest

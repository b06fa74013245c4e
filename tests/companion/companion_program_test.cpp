// The kq3-companion program as a user or a script runs it: one line per record on stdout, every
// problem on stderr, and it goes on after probes, broken connections and records it cannot read.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "companion_process.h"
#include "gps_report_bytes.h"
#include "support/analyzer_process.h"

namespace {

using companiontest::CompanionProcess;
using companiontest::ConnectTo;
using companiontest::GpsFixture;
using companiontest::GpsPayload;
using companiontest::SendInPieces;
using companiontest::WireRecord;

constexpr char LAB_TEXT[] = "X,123456,-47,00A0F8123456,lab";
constexpr char LAB_LINE[] = "07/04/2004 09:05:03 40.5000 N 74.0000 W X,123456,-47,00A0F8123456,lab";

// Port 0 lets the system choose, so tests running side by side do not collide; Port() tells which
// one it became.
const std::vector<std::string> ANY_PORT = {"--listen", "127.0.0.1:0"};

std::vector<std::uint8_t> LabRecord() { return WireRecord(7, GpsPayload(), LAB_TEXT); }

// A socket that closes when the test is done with it.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(ConnectTo(port)) {}
  ~Client() { Close(); }
  bool Connected() const { return fd_ >= 0; }
  bool Send(const std::vector<std::uint8_t>& bytes) { return SendInPieces(fd_, bytes); }
  // Whether the companion closes the connection within timeoutMs.
  bool ClosedByPeerWithin(int timeoutMs) {
    // poll() reports a socket as readable both for data and for a close; only recv() returning 0
    // means that the peer has closed. A byte of data or a reset therefore gives false.
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) != 1) return false;
    char byte = 0;
    return recv(fd_, &byte, 1, 0) == 0;
  }
  // Leaves -1 behind, so the destructor does nothing after an explicit Close().
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(CompanionProgram, PrintsEachRecordAsOneLine) {
  CompanionProcess companion(ANY_PORT);
  ASSERT_TRUE(companion.Started());
  EXPECT_EQ(companion.ListeningLine(),
            "kq3-companion: IRServer listening on 127.0.0.1:" + std::to_string(companion.Port()));
  Client client(companion.Port());
  ASSERT_TRUE(client.Connected());
  GpsFixture later;
  later.second = 4;
  // The unit is 1/3,600,000 degree: 40.5 degrees are 145,800,000, and 360 more are 0.0001 degree.
  later.latitudeMas = 145800360;  // 0.0001 degree further north
  // Both records go out as one stream. The first is 185 bytes long, so with pieces of 7 the 27th
  // piece carries its last 3 bytes and the first 4 of the second record: the boundary falls inside
  // a piece.
  auto both = LabRecord();
  const auto second = WireRecord(7, GpsPayload(later), "X,123456,-50,00A0F8123456,lab");
  both.insert(both.end(), second.begin(), second.end());
  ASSERT_TRUE(client.Send(both));
  EXPECT_EQ(companion.Out().Next(), LAB_LINE);
  EXPECT_EQ(companion.Out().Next(), "07/04/2004 09:05:04 40.5001 N 74.0000 W X,123456,-50,00A0F8123456,lab");
}

// The JSON form gives west as a negative longitude, where the text form prints "74.0000 W", and
// adds the parts of the forward text, such as the MAC, as members of their own.
TEST(CompanionProgram, JsonLinesForScripts) {
  std::vector<std::string> args = ANY_PORT;
  args.push_back("--json");
  CompanionProcess companion(args);
  ASSERT_TRUE(companion.Started());
  Client client(companion.Port());
  ASSERT_TRUE(client.Send(LabRecord()));
  const auto line = companion.Out().Next();
  ASSERT_TRUE(line.has_value());
  const auto json = nlohmann::json::parse(*line);
  EXPECT_EQ(json["date"], "07/04/2004");
  EXPECT_EQ(json["time"], "09:05:03");
  EXPECT_DOUBLE_EQ(json["latitude"].get<double>(), 40.5);
  EXPECT_DOUBLE_EQ(json["longitude"].get<double>(), -74.0);
  EXPECT_EQ(json["text"], LAB_TEXT);
  EXPECT_EQ(json["mac"], "00A0F8123456");
}

// The analyzer looks for the service by connecting and hanging up at once, six times a search.
TEST(CompanionProgram, ProbesThatHangUpAtOncePassWithoutAWord) {
  CompanionProcess companion(ANY_PORT);
  ASSERT_TRUE(companion.Started());
  // Each Client is a temporary, destroyed before the next turn of the loop, so every probe has
  // hung up before the following one connects.
  for (int probe = 0; probe < 6; ++probe) ASSERT_TRUE(Client(companion.Port()).Connected());
  Client client(companion.Port());
  ASSERT_TRUE(client.Send(LabRecord()));
  EXPECT_EQ(companion.Out().Next(), LAB_LINE);
  // Stopping comes first because Rest() needs the end of the pipes. The listening line was already
  // taken from stderr by the constructor, so nothing at all may be left there.
  EXPECT_EQ(companion.Stop(), 0);
  EXPECT_EQ(companion.Err().Rest(), std::vector<std::string>{});
  EXPECT_EQ(companion.Out().Rest(), std::vector<std::string>{});
}

TEST(CompanionProgram, ClientThatLeavesInTheMiddleOfARecordIsToldAndTheNextIsServed) {
  CompanionProcess companion(ANY_PORT);
  ASSERT_TRUE(companion.Started());
  {
    // The inner scope closes the connection after 100 of the record's 185 bytes.
    Client broken(companion.Port());
    const auto record = LabRecord();
    ASSERT_TRUE(broken.Send({record.begin(), record.begin() + 100}));
  }
  // Waiting for the complaint first makes sure that the broken connection has been dealt with
  // before the next client arrives.
  const auto told = companion.Err().Next();
  ASSERT_TRUE(told.has_value());
  EXPECT_NE(told->find("ended in the middle of a record (100 bytes of 185)"), std::string::npos) << *told;

  Client next(companion.Port());
  ASSERT_TRUE(next.Send(LabRecord()));
  EXPECT_EQ(companion.Out().Next(), LAB_LINE);
}

// Records it cannot read are skipped whole by their length, so the stream stays in step.
TEST(CompanionProgram, RecordsItDoesNotUnderstandAreToldAndSkipped) {
  CompanionProcess companion(ANY_PORT);
  ASSERT_TRUE(companion.Started());
  auto damaged = GpsPayload();
  // Inverting one byte leaves the length as it was, so only the checksum can give the damage away.
  damaged[40] ^= 0xFF;
  // Three payload bytes and the five of "hello" make the 8 bytes named in the message expected
  // below.
  std::vector<std::uint8_t> stream = WireRecord(9, {1, 2, 3}, "hello");
  for (const auto& r : {WireRecord(7, damaged, LAB_TEXT), WireRecord(7, {1, 2}, ""), LabRecord()})
    stream.insert(stream.end(), r.begin(), r.end());
  Client client(companion.Port());
  ASSERT_TRUE(client.Send(stream));
  // The good record comes last in the stream, so its line shows that the three before it were
  // passed over at the right lengths. Without this wait, Stop() could end the program before it
  // had read them.
  EXPECT_EQ(companion.Out().Next(), LAB_LINE);
  EXPECT_EQ(companion.Stop(), 0);
  const auto problems = companion.Err().Rest();
  // An ASSERT, since the lines below index into the vector. The order of the complaints is the
  // order of the records in the stream.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("type 9 and 8 bytes not understood: not a GPS record"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("checksum"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("too short"), std::string::npos) << problems[2];
}

// A connection that hangs halfway holds up nobody else.
TEST(CompanionProgram, ServesSeveralConnectionsAtOnce) {
  CompanionProcess companion(ANY_PORT);
  ASSERT_TRUE(companion.Started());
  const auto record = LabRecord();
  Client slow(companion.Port());
  // This client stays connected with 50 bytes sent. A companion that served one connection at a
  // time would wait here for the rest, and the quick record would not be printed before the
  // time-out.
  ASSERT_TRUE(slow.Send({record.begin(), record.begin() + 50}));
  Client quick(companion.Port());
  ASSERT_TRUE(quick.Send(WireRecord(7, GpsPayload(), "X,QUICK,-40,AAAAAAAAAAAA,q")));
  const auto first = companion.Out().Next();
  ASSERT_TRUE(first.has_value());
  EXPECT_NE(first->find("X,QUICK"), std::string::npos) << *first;
  // The missing bytes must join the 50 sent earlier, so each connection needs its own partly
  // filled record, untouched by what the other one sent.
  ASSERT_TRUE(slow.Send({record.begin() + 50, record.end()}));
  EXPECT_EQ(companion.Out().Next(), LAB_LINE);
}

// A connection that says nothing holds a place that the analyzer may need; it is let go.
TEST(CompanionProgram, AConnectionThatSendsNothingIsClosedAfterTheIdleTimeOut) {
  // One second leaves ample room within the 10 seconds of LINE_TIMEOUT_MS; the default idle
  // time-out of 10 seconds would run out at about the same moment as the wait.
  CompanionProcess companion({"--listen", "127.0.0.1:0", "--idle-timeout", "1"});
  ASSERT_TRUE(companion.Started());
  Client idle(companion.Port());
  ASSERT_TRUE(idle.Connected());
  EXPECT_TRUE(idle.ClosedByPeerWithin(companiontest::LINE_TIMEOUT_MS));
  Client next(companion.Port());
  ASSERT_TRUE(next.Send(LabRecord()));
  EXPECT_EQ(companion.Out().Next(), LAB_LINE);
  EXPECT_EQ(companion.Stop(), 0);
  EXPECT_EQ(companion.Err().Rest(), std::vector<std::string>{});  // closing an idle one is no problem
}

TEST(CompanionProgram, BadCommandLineOrAddressExitsTwoWithOneLine) {
  // Stays alive through the loop to keep its port occupied. The third command line is therefore
  // well formed and fails only when the program tries to listen.
  CompanionProcess holder(ANY_PORT);
  ASSERT_TRUE(holder.Started());
  const std::string taken = "127.0.0.1:" + std::to_string(holder.Port());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frobnicate"}, {"--listen", "nowhere"}, {"--listen", taken},
        {"--idle-timeout", "0"}}) {
    const auto r = kq3test::RunProgram(kq3test::ProgramPath("kq3-companion"), args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    // Must come before the next check: for an empty string find() gives npos, and size() - 1 wraps
    // round to the same value, so the comparison would hold.
    ASSERT_FALSE(r.err.empty());
    // The first newline is also the last character, which means exactly one finished line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// Help that was asked for is a success: it goes to stdout with exit code 0, unlike the complaints
// on stderr with exit code 2.
TEST(CompanionProgram, HelpNamesTheService) {
  const auto r = kq3test::RunProgram(kq3test::ProgramPath("kq3-companion"), {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("IRServer"), std::string::npos);
}

}  // namespace

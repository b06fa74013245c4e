// GpsdSource against the real gpsd fed from real receiver logs, against gpsd going away, and
// against a fake "gpsd" that talks rubbish.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "radio/sources/gpsd_source.h"
#include "radio_sources/gpsd_daemon.h"
#include "radio_sources/gpsd_fixture.h"

namespace radio {
namespace {

using Clock = std::chrono::steady_clock;
using radiotest::GpsLog;

// Short, so that the tests see several retries quickly. The expected notes below spell it out as
// "every 100 ms" and have to change with it.
constexpr auto TEST_RETRY = std::chrono::milliseconds(100);
constexpr auto DEADLINE = std::chrono::seconds(20);

// Runs the source as the run loop would until `done` says so or the deadline passes; returns the
// messages it gave. Also counts how often poll() woke the loop, to show it never spins.
struct Loop {
  explicit Loop(GpsdSource& s) : source(s) {}

  GpsdSource& source;
  std::vector<boardkit::BoardMessage> messages;
  int wakeups = 0;

  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds deadline = DEADLINE) {
    const auto end = Clock::now() + deadline;
    while (!done()) {
      if (Clock::now() > end) return false;
      pollfd p{source.Fd(), source.Events(), 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ++wakeups;
      for (boardkit::BoardMessage& m : source.ReadReady()) messages.push_back(std::move(m));
    }
    return true;
  }
};

struct LogCase {
  const char* log;
  char northSouth;
  char eastWest;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.log; }

const LogCase LOG_CASES[] = {
    {"bu353s4.log", 'S', 'E'},       // NMEA 0183 from a USB puck
    {"bu303-moving.log", 'N', 'E'},  // SiRF binary
};

class RealGpsdTest : public testing::TestWithParam<LogCase> {};

TEST_P(RealGpsdTest, GivesThePositionsOfGpsdsOwnExpectedOutput) {
  const LogCase& c = GetParam();
  // gpsd's reports for the log, by time of day: the date is gpsd's guess, the time is the receiver's.
  std::map<std::string, radiotest::ExpectedFix> expected;
  for (const radiotest::ExpectedFix& f : radiotest::ChkFixes(GpsLog(std::string(c.log) + ".chk"))) {
    if (f.mode >= 2 && !f.timeOfDay.empty()) expected[f.timeOfDay] = f;
  }
  ASSERT_FALSE(expected.empty());
  const std::string last = expected.rbegin()->first;

  radiotest::GpsdDaemon gpsd;
  ASSERT_TRUE(gpsd.Started());
  std::vector<std::string> notes;
  GpsdSource source({"localhost", std::to_string(gpsd.Port())}, [&](const std::string& n) { notes.push_back(n); },
                    TEST_RETRY);
  // Watching before the receiver speaks, so that no fix goes by unseen.
  Loop loop(source);
  ASSERT_TRUE(loop.RunUntil([&] { return source.Connected(); }));
  ASSERT_TRUE(gpsd.Feed(GpsLog(c.log)));
  ASSERT_TRUE(loop.RunUntil([&] {
    return !loop.messages.empty() && radiotest::Show(loop.messages.back()).timeOfDay == last;
  })) << loop.messages.size() << " records; gpsd said: " << gpsd.Log();

  std::set<std::string> seen;
  for (const boardkit::BoardMessage& m : loop.messages) {
    const radiotest::ShownFix shown = radiotest::Show(m);
    ASSERT_TRUE(shown.decoded);
    const auto it = expected.find(shown.timeOfDay);
    ASSERT_NE(it, expected.end()) << "a record at " << shown.timeOfDay << ", a time gpsd's own output has no fix at";
    const radiotest::ExpectedFix& f = it->second;
    EXPECT_NEAR(shown.latitudeDeg, f.latitude, 0.00005) << shown.timeOfDay;
    EXPECT_NEAR(shown.longitudeDeg, f.longitude, 0.00005) << shown.timeOfDay;
    EXPECT_EQ(shown.latitude, radiotest::Hemisphere(f.latitude, 'N', 'S')) << shown.timeOfDay;
    EXPECT_EQ(shown.longitude, radiotest::Hemisphere(f.longitude, 'E', 'W')) << shown.timeOfDay;
    EXPECT_EQ(shown.latitude.back(), c.northSouth);
    EXPECT_EQ(shown.longitude.back(), c.eastWest);
    EXPECT_EQ(shown.statusCode, f.mode == 3 ? 7 : 6);
    seen.insert(shown.timeOfDay);
  }
  // gpsd opened the line before the log began, so it reported every fix of it.
  for (const auto& [time, fix] : expected) EXPECT_TRUE(seen.count(time)) << "no record of the fix at " << time;
  EXPECT_EQ(source.Connections(), 1u);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), "gpsd at localhost:" + std::to_string(gpsd.Port()) + ": connected");
}

// Cuts the name at its first dot and replaces what GoogleTest does not accept: "bu303-moving.log"
// becomes "bu303_moving".
INSTANTIATE_TEST_SUITE_P(Logs, RealGpsdTest, testing::ValuesIn(LOG_CASES), [](const auto& test) {
  std::string name = test.param.log;
  name = name.substr(0, name.find('.'));
  for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(GpsdSource, GpsdKilledMidRunStopsTheRecordsAndIsTriedAgainCalmly) {
  radiotest::GpsdDaemon gpsd;
  ASSERT_TRUE(gpsd.Started());
  std::vector<std::string> notes;
  GpsdSource source({"127.0.0.1", std::to_string(gpsd.Port())}, [&](const std::string& n) { notes.push_back(n); },
                    TEST_RETRY);
  ASSERT_TRUE(gpsd.Feed(GpsLog("bu353s4.log")));
  Loop loop(source);
  ASSERT_TRUE(loop.RunUntil([&] { return loop.messages.size() >= 3; })) << gpsd.Log();

  gpsd.Kill(SIGKILL);
  ASSERT_TRUE(loop.RunUntil([&] { return !source.Connected(); }));
  const std::size_t recordsAtLoss = loop.messages.size();
  const std::size_t notesAtLoss = notes.size();
  EXPECT_EQ(notes.back().find("gpsd at 127.0.0.1:" + std::to_string(gpsd.Port()) + ": gone ("), 0u) << notes.back();
  // The last record says the fix is gone: the last position, as a receiver acquiring satellites.
  ASSERT_GE(recordsAtLoss, 2u);
  const radiotest::ShownFix lastFix = radiotest::Show(loop.messages[recordsAtLoss - 2]);
  const radiotest::ShownFix noFix = radiotest::Show(loop.messages.back());
  EXPECT_EQ(noFix.statusCode, static_cast<int>(boardkit::GpsFixCode::Acquiring));
  EXPECT_EQ(noFix.latitude, lastFix.latitude);
  EXPECT_EQ(noFix.longitude, lastFix.longitude);

  // Three more tries, each refused: told once, and each a single wake-up of the loop.
  const int wakeupsAtLoss = loop.wakeups;
  ASSERT_TRUE(loop.RunUntil([&] { return source.Connections() == 1 && loop.wakeups - wakeupsAtLoss >= 3; }));
  EXPECT_EQ(loop.messages.size(), recordsAtLoss);
  EXPECT_EQ(notes.size(), notesAtLoss + 1) << notes.back();
  EXPECT_NE(notes.back().find("Connection refused; trying again every 100 ms"), std::string::npos) << notes.back();
  EXPECT_EQ(source.Connections(), 1u);
}

// A listening socket on a free loopback port that plays gpsd.
class FakeGpsd {
 public:
  FakeGpsd() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in the address is still zero, so the kernel picks one. If a step fails port_ stays
    // 0, which the rubbish test checks for first. From listen on, the kernel completes connections
    // by itself, so the source can be connected before Accepted() has taken the client.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener_, 4) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
      port_ = ntohs(a.sin_port);
    }
  }
  ~FakeGpsd() {
    Hangup();
    close(listener_);
  }
  int Port() const { return port_; }
  // Polls with no waiting, so it can be called again and again from a RunUntil condition without
  // holding up the source, which runs in the same thread. An accepted client is kept until Hangup;
  // only then is the next one taken.
  bool Accepted() {
    if (client_ < 0) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 0) == 1) client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    return client_ >= 0;
  }
  void Send(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
      // would end the test program. A short send goes on from where it stopped.
      const ssize_t n = send(client_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  void Hangup() {
    if (client_ >= 0) close(client_);
    // Lets Accepted() take the next connection and keeps the destructor from closing the
    // descriptor twice.
    client_ = -1;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
};

// The same seed gives the same bytes in every run, so a failure can be repeated.
std::string Rubbish(std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(bytes, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xff);
  return s;
}

TEST(GpsdSource, RubbishFromAFakeGpsdGivesNothingAndHarmsNothing) {
  FakeGpsd fake;
  ASSERT_GT(fake.Port(), 0);
  GpsdSource source({"127.0.0.1", std::to_string(fake.Port())}, {}, TEST_RETRY);
  Loop loop(source);
  // The source sends its watch request and waits; the fake answers with rubbish, then a fix.
  ASSERT_TRUE(loop.RunUntil([&] { return fake.Accepted() && source.Connected(); }));
  const std::string rubbish[] = {
      Rubbish(64 * 1024, 1),
      std::string(200 * 1024, '{'),  // one line far longer than any report, never ended
      "\n",
      R"({"class":"TPV","mode":3,"lat":"north","lon":[1,2,3]})" "\n",
      R"({"class":"TPV","mode":3,"time":"2026-13-45T99:99:99Z","lat":91.5,"lon":200})" "\n",
      R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:30.000Z")" "\n",
      std::string(5000, '[') + "\n",
      std::string("{\"class\":\"TPV\",\0\"mode\":3}\n", 26),
      R"({"class":"TPV","mode":2,"time":"2026-01-21T07:33:30.000Z"})" "\n",
      R"({"class":"SKY","satellites":[{"PRN":1},{"PRN":"x"}]})" "\n",
  };
  for (const std::string& r : rubbish) fake.Send(r);
  fake.Send(R"({"class":"TPV","mode":2,"time":"2026-01-21T07:33:31.000Z","lat":-12.5,"lon":-45.25})" "\n");
  ASSERT_TRUE(loop.RunUntil([&] { return !loop.messages.empty(); }));
  ASSERT_EQ(loop.messages.size(), 1u);
  const radiotest::ShownFix shown = radiotest::Show(loop.messages[0]);
  EXPECT_EQ(shown.timeOfDay, "07:33:31");
  EXPECT_EQ(shown.latitude, "12.5000 S");
  EXPECT_EQ(shown.longitude, "45.2500 W");
  EXPECT_EQ(shown.statusCode, 6);
  EXPECT_GE(source.OverlongLines(), 1u);

  // The fake hangs up in the middle of a line: the half line is no report, and the source comes back.
  fake.Send(R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:32.000Z","lat":1)");
  fake.Hangup();
  ASSERT_TRUE(loop.RunUntil([&] { return fake.Accepted() && source.Connections() == 2; }));
  fake.Send(R"(,"lon":2}})" "\n");
  fake.Send(R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:33.000Z","lat":1.5,"lon":2.5})" "\n");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.messages.size() == 3; }));
  // Between the two: the hang-up took the fix away.
  EXPECT_EQ(radiotest::Show(loop.messages[1]).statusCode, static_cast<int>(boardkit::GpsFixCode::Acquiring));
  EXPECT_EQ(radiotest::Show(loop.messages[2]).timeOfDay, "07:33:33");

  // gpsd says the fix is lost: said once, until there is a fix again.
  for (int i = 0; i < 3; ++i) fake.Send(R"({"class":"TPV","mode":1,"time":"2026-01-21T07:33:34.000Z"})" "\n");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.messages.size() == 4; }));
  const radiotest::ShownFix lost = radiotest::Show(loop.messages[3]);
  EXPECT_EQ(lost.statusCode, static_cast<int>(boardkit::GpsFixCode::Acquiring));
  EXPECT_EQ(lost.latitude, "1.5000 N");
  fake.Send(R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:35.000Z","lat":1.5,"lon":2.5})" "\n");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.messages.size() == 5; }));
  EXPECT_EQ(radiotest::Show(loop.messages[4]).statusCode, 7);
}

TEST(GpsdSource, NoGpsdNoRecordsAndOneLineAboutIt) {
  int port = 0;
  {
    FakeGpsd gone;  // a free port, closed again: nothing listens there
    port = gone.Port();
  }
  std::vector<std::string> notes;
  GpsdSource source({"127.0.0.1", std::to_string(port)}, [&](const std::string& n) { notes.push_back(n); }, TEST_RETRY);
  Loop loop(source);
  // Each refused try wakes the loop, so three wake-ups cover several tries while the count below
  // still allows just one note.
  ASSERT_TRUE(loop.RunUntil([&] { return loop.wakeups >= 3; }));
  EXPECT_FALSE(source.Connected());
  EXPECT_TRUE(loop.messages.empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "gpsd at 127.0.0.1:" + std::to_string(port) + ": Connection refused; trying again every 100 ms");
}

// The text to parse, then the host and port it must give.
struct AddressCase {
  const char* text;
  const char* host;
  const char* port;
};

TEST(GpsdAddress, ReadsHostAndPort) {
  const AddressCase cases[] = {
      {"", "localhost", "2947"},          {"gpsbox", "gpsbox", "2947"},   {"gpsbox:3000", "gpsbox", "3000"},
      {":3000", "localhost", "3000"},     {"[::1]:2948", "::1", "2948"},  {"[fe80::1]", "fe80::1", "2947"},
      {"::1", "::1", "2947"},             {"10.0.0.2:2947", "10.0.0.2", "2947"},
  };
  for (const AddressCase& c : cases) {
    const sys::Result<GpsdAddress> a = ParseGpsdAddress(c.text);
    ASSERT_TRUE(a) << c.text << ": " << a.Reason();
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
  }
  for (const char* bad : {"gpsbox:", "gpsbox:0", "gpsbox:65536", "gpsbox:http", "[::1", "[]:2947", "[::1]x"}) {
    const auto a = ParseGpsdAddress(bad);
    EXPECT_FALSE(a) << bad;
    EXPECT_FALSE(a.Reason().empty()) << bad;
  }
  EXPECT_EQ((GpsdAddress{"::1", "2948"}.Text()), "[::1]:2948");
}

}  // namespace
}  // namespace radio

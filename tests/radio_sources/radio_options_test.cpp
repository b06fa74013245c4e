// kq3-radio's options for the sources beside the Wi-Fi radio.
#include <gtest/gtest.h>

#include "radio/radio_options.h"

namespace radio {
namespace {

// Runs argument lists through ParseRadioCommandLine and checks the action, the options or the
// error text that comes back. Each call parses a list of its own, so no test depends on another.
// Where a test asserts Run first, a refused line prints its error before any option is read.
// Refusals are compared with the whole message, so a change of wording has to be made here too.
RadioCommandLine Parse(std::vector<std::string_view> args) { return ParseRadioCommandLine(args); }

TEST(RadioOptions, GpsdTakesAnOptionalAddress) {
  struct Case {
    std::vector<std::string_view> args;
    const char* host;
    const char* port;
  };
  // Without an address the host and port fall back to localhost and 2947, whether --gpsd ends the
  // line or another option follows: in the second row "--pcap" must not be taken for the address.
  // The brackets of "[::1]:2948" keep the colons of the host apart from the one before the port,
  // and are not part of the host.
  const Case cases[] = {
      {{"--pcap", "x.pcap", "--gpsd"}, "localhost", "2947"},
      {{"--gpsd", "--pcap", "x.pcap"}, "localhost", "2947"},
      {{"--gpsd", "gpsbox:3000", "--pcap", "x.pcap"}, "gpsbox", "3000"},
      {{"--pcap", "x.pcap", "--gpsd", "[::1]:2948"}, "::1", "2948"},
  };
  for (const Case& c : cases) {
    const RadioCommandLine cl = Parse(c.args);
    ASSERT_EQ(cl.action, RadioAction::Run) << cl.error;
    // An assertion that stops the test, because the next lines dereference the option.
    ASSERT_TRUE(cl.options.gpsd);
    EXPECT_EQ(cl.options.gpsd->host, c.host);
    EXPECT_EQ(cl.options.gpsd->port, c.port);
  }
  EXPECT_FALSE(Parse({"--pcap", "x.pcap"}).options.gpsd);
}

TEST(RadioOptions, SweepsAndTheBatteryFolder) {
  RadioCommandLine cl = Parse({"--interface", "mon0", "--sweep", "-"});
  ASSERT_EQ(cl.action, RadioAction::Run) << cl.error;
  EXPECT_EQ(cl.options.sweepPath, "-");
  // The whole command is one argument and is stored unsplit, spaces included.
  cl = Parse({"--pcap", "x.pcap", "--sweep-command", "hackrf_sweep -f 2400:2500 -w 500000"});
  ASSERT_EQ(cl.action, RadioAction::Run) << cl.error;
  EXPECT_EQ(cl.options.sweepCommand, "hackrf_sweep -f 2400:2500 -w 500000");
  EXPECT_EQ(cl.options.powerSupplyRoot, "/sys/class/power_supply");
  cl = Parse({"--pcap", "x.pcap", "--power-supply-root", "/tmp/sys"});
  EXPECT_EQ(cl.options.powerSupplyRoot, "/tmp/sys");
  EXPECT_EQ(RadioUsageText().find("--power-supply-root"), std::string::npos) << "a test option, not for users";
}

// A GPS receiver or a sweeper is a board of its own, without a Wi-Fi radio.
TEST(RadioOptions, GpsOrSweepsAloneMakeABoard) {
  // The first list spells out its type because the loop's element type can't be deduced from bare
  // nested braces.
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--gpsd"}, {"--sweep", "a.csv"}, {"--sweep-command", "hackrf_sweep"}}) {
    const RadioCommandLine cl = Parse(args);
    EXPECT_EQ(cl.action, RadioAction::Run) << cl.error;
  }
}

// Every frame heard reaches the analyzer unless the original line's budget is asked for.
TEST(RadioOptions, LiveSourcesAreUnpacedUnlessPacedIsAsked) {
  EXPECT_FALSE(Parse({"--interface", "mon0"}).options.paced);
  EXPECT_FALSE(Parse({"--pcap", "-"}).options.paced);
  EXPECT_FALSE(Parse({"--pcap", "-", "--unpaced"}).options.paced);
  EXPECT_TRUE(Parse({"--pcap", "-", "--paced"}).options.paced);
}

TEST(RadioOptions, RefusesWhatCannotWork) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // Standard input can serve only one source, so "-" twice is refused. An empty line and --link
  // alone get the same message, as --link names no source. The pacing clash appears in both
  // orders, so the last one given doesn't simply win.
  const Case cases[] = {
      {{"--pcap", "x.pcap", "--sweep", "a.csv", "--sweep-command", "hackrf_sweep"},
       "give one sweep source: --sweep or --sweep-command"},
      {{"--pcap", "-", "--sweep", "-"}, "--sweep - and --pcap - cannot both read standard input"},
      {{"--pcap", "x.pcap", "--sweep"}, "--sweep needs a file, or - for standard input"},
      {{"--pcap", "x.pcap", "--sweep-command"}, "--sweep-command needs a command, e.g. \"hackrf_sweep -f 2400:2500\""},
      {{"--pcap", "x.pcap", "--gpsd", "gpsbox:99999"}, "--gpsd: \"gpsbox:99999\": the port must be a number from 1 to 65535"},
      {{"--pcap", "x.pcap", "--power-supply-root"}, "--power-supply-root needs a folder"},
      {{"--pcap", "-", "--paced", "--unpaced"}, "give --paced or --unpaced, not both"},
      {{}, "give a radio (--interface IFACE or --pcap FILE|-), or --gpsd or a sweep source"},
      {{"--link", "/tmp/b"}, "give a radio (--interface IFACE or --pcap FILE|-), or --gpsd or a sweep source"},
      {{"--interface", "mon0", "--pcap", "x.pcap"}, "give one radio: --interface IFACE or --pcap FILE|-"},
      {{"--interface", "mon0", "--unpaced", "--paced"}, "give --paced or --unpaced, not both"},
  };
  for (const Case& c : cases) {
    const RadioCommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, RadioAction::Fail);
    EXPECT_EQ(cl.error, c.error);
  }
}

}  // namespace
}  // namespace radio

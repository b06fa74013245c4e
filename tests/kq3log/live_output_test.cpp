// kq3log's live outputs: every export written to standard output for "-", a pcap read by tshark
// from a pipe, and `pcap --follow` reading a log while it is written: a record cut at the current
// end is waited for, a log cleared meanwhile is read again from its start, and SIGINT ends the
// export with every frame whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_sessions.h"
#include "followed_export.h"
#include "session_log.h"
#include "support/analyzer_process.h"
#include "tshark_fields.h"

namespace {

namespace fs = std::filesystem;
using kq3test::ProgramPath;
using kq3test::RunProgram;
using kq3test::RunResult;

constexpr int WALK_SECONDS = 30;
constexpr int DEADLINE_MS = 20000;

RunResult Kq3log(const std::vector<std::string>& args) { return RunProgram(ProgramPath("kq3log"), args); }

// The walk is logged once and shared by the suite's tests, so a test that needs a log to grow or
// vanish works on a copy under another name.
class LiveOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new kq3test::TempFolder;
    const std::string error = logtest::WriteDemoWalk(KQ3_SCENARIO_DIR "/drive.json", Log(), WALK_SECONDS);
    ASSERT_TRUE(error.empty()) << error;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path Log() { return folder_->Path() / "LOG.KQ3"; }
  static fs::path Out(const std::string& name) { return folder_->Path() / name; }

  // The export to a file, as bytes.
  static std::vector<uint8_t> Exported(const std::string& command, const fs::path& log) {
    // The command is part of the name, as in pcap-LOG.KQ3.out, so the exports of different
    // commands do not overwrite each other.
    const fs::path out = Out(command + "-" + log.filename().string() + ".out");
    const RunResult r = Kq3log({command, log.string(), out.string()});
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
    // void.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return logtest::ReadBytes(out);
  }

  static kq3test::TempFolder* folder_;
};

kq3test::TempFolder* LiveOutput::folder_ = nullptr;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(LiveOutput, DashWritesEveryExportToStandardOutputAsItWouldTheFile) {
  for (const std::string command : {"pcap", "wigle", "kml", "spectrum"}) {
    const RunResult r = Kq3log({command, Log().string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
    EXPECT_EQ(r.err, "") << command;
    const std::vector<uint8_t> file = Exported(command, Log());
    EXPECT_GT(file.size(), 100u) << command;
    // Compared inside EXPECT_TRUE, so a failure prints the message and not two long byte vectors.
    EXPECT_TRUE(Bytes(r.out) == file) << command << ": standard output differs from the file export";
    EXPECT_FALSE(fs::exists(folder_->Path() / "-")) << command << " made a file named -";
  }
  // Without an output argument dump already prints to standard output, so that run and not a file
  // is the measure for the dash.
  const RunResult dump = Kq3log({"dump", Log().string()});
  const RunResult dashed = Kq3log({"dump", Log().string(), "-"});
  EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(dashed.out, dump.out);
}

TEST_F(LiveOutput, TsharkReadsEveryFrameFromThePipe) {
  const auto tshark = logtest::FindTshark();
  ASSERT_TRUE(tshark) << "tshark is not installed (scripts/setup installs it)";
  const int frames = logtest::CountPcapPackets(Exported("pcap", Log()));
  ASSERT_GT(frames, 100);
  // Without pipefail the exit code would be tshark's alone and a failing kq3log would go
  // unnoticed.
  const std::string pipeline = "set -o pipefail; '" + ProgramPath("kq3log").string() + "' pcap '" + Log().string() +
                               "' - | '" + tshark->string() + "' -r - -T fields -e frame.number";
  const RunResult r = RunProgram("/bin/bash", {"-c", pipeline});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), frames);
  // The search starts at size - 2 to pass over the final newline. For "1\n2\n3\n" it starts at 4,
  // finds the newline at 3 and leaves "3\n", the last frame's number.
  EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), std::to_string(frames) + "\n");
}

// A log that grows while it is followed: first up to a byte inside a record, then to its end.
TEST_F(LiveOutput, FollowWaitsForARecordCutAtTheEndAndEndsWholeOnSigint) {
  const std::vector<uint8_t> whole = logtest::ReadBytes(Log());
  const fs::path growing = Out("growing.KQ3");
  const fs::path firstPart = Out("first-part.KQ3");
  // Nothing in this sum guarantees a cut inside a record. The plain export below proves it by
  // reporting damage; on a record boundary the test stops there, since it would no longer show any
  // waiting.
  const size_t cut = whole.size() / 2 + 5;
  const std::vector<uint8_t> head(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  logtest::WriteBytes(firstPart, head);
  // What the first part alone holds: the record cut in two is the only damage an export reports.
  const RunResult firstExport = Kq3log({"pcap", firstPart.string(), Out("first-part.pcap").string()});
  ASSERT_NE(firstExport.err.find("damaged at byte"), std::string::npos) << "the cut must fall inside a record";
  const int firstFrames = logtest::CountPcapPackets(logtest::ReadBytes(Out("first-part.pcap")));
  const std::vector<uint8_t> full = Exported("pcap", Log());

  logtest::WriteBytes(growing, head);
  const fs::path out = Out("followed.pcap");
  logtest::FollowedExport follow({"pcap", "--follow", growing.string(), "-"}, out);
  ASSERT_TRUE(follow.Started());
  // Once these frames are out, the follower has used up the whole records and stands at the cut.
  // Appending earlier could let it find the log already complete.
  EXPECT_TRUE(logtest::WaitFor([&] { return logtest::CountPcapPackets(logtest::ReadBytes(out)) == firstFrames; },
                               DEADLINE_MS))
      << logtest::CountPcapPackets(logtest::ReadBytes(out)) << " of " << firstFrames << " frames; " << follow.Stderr();

  {
    // Append mode leaves the bytes already read in place, and the end of the block closes the
    // stream, so everything is flushed before the polling starts.
    std::ofstream append(growing, std::ios::binary | std::ios::app);
    append.write(reinterpret_cast<const char*>(whole.data() + cut), static_cast<std::streamsize>(whole.size() - cut));
  }
  // The size is awaited and not the packet count, and the contents are compared only after the
  // program has ended.
  EXPECT_TRUE(logtest::WaitFor([&] { return logtest::ReadBytes(out).size() == full.size(); }, DEADLINE_MS))
      << logtest::ReadBytes(out).size() << " of " << full.size() << " bytes; " << follow.Stderr();
  follow.Signal(SIGINT);
  // Wait would give 128 + 2 = 130 if SIGINT simply killed the program, so 0 asks that it catches
  // the signal and ends by itself.
  EXPECT_EQ(follow.Wait(DEADLINE_MS), 0);
  EXPECT_EQ(follow.Stderr(), "") << "a record cut at the end of a followed log is no damage";
  EXPECT_TRUE(logtest::ReadBytes(out) == full) << "the followed export differs from the export of the whole log";
}

TEST_F(LiveOutput, FollowReadsALogClearedMeanwhileFromItsStart) {
  const fs::path followed = Out("cleared.KQ3");
  fs::copy_file(Log(), followed, fs::copy_options::overwrite_existing);
  const int frames = logtest::CountPcapPackets(Exported("pcap", Log()));
  const fs::path out = Out("cleared.pcap");
  logtest::FollowedExport follow({"pcap", "--follow", followed.string(), "-"}, out);
  ASSERT_TRUE(follow.Started());
  // The first reading must be complete before the log is removed, or the total below could not be
  // expected to reach twice the frames.
  ASSERT_TRUE(logtest::WaitFor([&] { return logtest::CountPcapPackets(logtest::ReadBytes(out)) == frames; }, DEADLINE_MS));
  // The analyzer clears its log by removing it; the next flush starts a new one.
  fs::remove(followed);
  fs::copy_file(Log(), followed);
  // The output goes on where it was: the new log's frames follow the old ones, so 500 frames would
  // become 1000. CountPcapPackets steps from packet to packet, so a second pcap file header in
  // between would be misread as a packet header.
  EXPECT_TRUE(logtest::WaitFor([&] { return logtest::CountPcapPackets(logtest::ReadBytes(out)) == 2 * frames; },
                               DEADLINE_MS))
      << logtest::CountPcapPackets(logtest::ReadBytes(out)) << " of " << 2 * frames << " frames";
  follow.Signal(SIGTERM);
  // SIGTERM has to end the export as SIGINT does, with 0 and not 143.
  EXPECT_EQ(follow.Wait(DEADLINE_MS), 0);
  EXPECT_NE(follow.Stderr().find("the log was cleared"), std::string::npos) << follow.Stderr();
}

}  // namespace

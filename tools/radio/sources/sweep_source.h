// Spectrum sweeps from a sweep program: read from a file or standard input (`--sweep FILE|-`),
// or from the standard output of a program kq3-radio runs itself (`--sweep-command "CMD"`).
//
// The run loop polls Fd() for reading and calls ReadReady() when it is readable; each call reads
// once, so it never blocks on a descriptor that poll() reported and never starves the other
// sources. The band sweep message comes from the latest sweep that covered the whole band, each
// channel's from the latest that covered that channel: a sweep with a hole (a block lost, or the
// program killed half-way) replaces none of them. A file is read as fast as it gives its lines: a recorded sweep file leaves its last sweep on
// the screens, a live pipe shows each sweep as it comes.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "air/channel_plan.h"
#include "boardkit/messages/board_message.h"
#include "boardkit/wire/message_types.h"
#include "radio/sources/line_splitter.h"
#include "platform/sys/result.h"
#include "radio/sources/sweep_spectrum.h"

namespace radio {

class SweepSource {
 public:
  // "-" is standard input. A failure (one line) when the file cannot be opened.
  static sys::Result<std::unique_ptr<SweepSource>> OpenFile(const std::string& path);
  // Starts the program named by the command line (split by SplitCommandWords, run without a
  // shell, standard input from /dev/null, standard error shared with kq3-radio, no other
  // descriptor of kq3-radio's) in a process group of its own. A failure when the command line is
  // unusable or the program cannot be started.
  static sys::Result<std::unique_ptr<SweepSource>> RunCommand(const std::string& commandLine);

  // Ends a program this source started with its process group (SIGTERM, SIGKILL when the program
  // has not gone after two seconds) and waits for it. Whatever is left in its group once the
  // program has ended, by itself or so, is killed with it.
  ~SweepSource();
  SweepSource(const SweepSource&) = delete;
  SweepSource& operator=(const SweepSource&) = delete;

  // The descriptor to poll for reading; -1 once the stream has ended.
  int Fd() const { return fd_; }
  // Reads once from the descriptor; returns how many sweeps that completed.
  int ReadReady();

  // Board messages from the latest sweep that covered the band, or that channel (1 to 14).
  std::optional<boardkit::BoardMessage> BandSweepMessage() const;
  std::optional<boardkit::BoardMessage> ChannelSweepMessage(int channel) const;
  // How many sweeps covered the whole band so far.
  std::uint64_t BandSweeps() const { return bandSweeps_; }
  // The child program's process id while it runs, else -1.
  pid_t ChildPid() const { return child_; }

  const SweepCounts& Counts() const { return assembler_.Counts(); }
  // One line for the end of a run: what was read and what was skipped, and how a program ended
  // (waited for a moment when its output has ended but it has not yet).
  std::string Summary();

 private:
  SweepSource(int fd, bool ownsFd, pid_t child, std::string name);
  void Take(std::vector<std::string>& lines, int& completed);
  void Keep(const Sweep& sweep, int& completed);
  void EndOfStream(int& completed);
  // Collects the program's end: at once, waiting up to `grace` for it, and then ending it.
  enum class Reap { IfEnded, Wait, End };
  void ReapChild(Reap how);

  int fd_;
  bool ownsFd_;
  pid_t child_;
  std::string name_;
  std::string childEnd_;  // how the program ended, once it has
  LineSplitter splitter_;
  std::uint64_t overlongCounted_ = 0;  // the splitter's overlong lines already counted as bad
  SweepAssembler assembler_;
  std::optional<boardkit::BandSweep> band_;
  std::array<std::optional<boardkit::ChannelSweep>, air::CHANNEL_SLOTS> channels_;  // by channel
  std::uint64_t bandSweeps_ = 0;
};

}  // namespace radio

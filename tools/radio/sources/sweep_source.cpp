#include "radio/sources/sweep_source.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "air/channel_plan.h"
#include "radio/sources/command_words.h"

namespace radio {
namespace {

// A hackrf_sweep line at its finest resolution is some 16 KiB; rtl_power's longest are larger.
constexpr std::size_t MAX_SWEEP_LINE_BYTES = 1u << 20;
constexpr std::size_t READ_CHUNK_BYTES = 1u << 16;
constexpr auto CHILD_GRACE = std::chrono::seconds(2);
constexpr auto CHILD_POLL = std::chrono::milliseconds(10);

// Whether the program has ended, without reaping it.
bool HasEnded(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Words for a waitpid() status, which Summary() puts after the program's name, such as "exited
// with status 1".
std::string DescribeWait(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  return "ended";
}

}  // namespace

SweepSource::SweepSource(int fd, bool ownsFd, pid_t child, std::string name)
    : fd_(fd), ownsFd_(ownsFd), child_(child), name_(std::move(name)), splitter_(MAX_SWEEP_LINE_BYTES) {}

sys::Result<std::unique_ptr<SweepSource>> SweepSource::OpenFile(const std::string& path) {
  if (path == "-") return std::unique_ptr<SweepSource>(new SweepSource(STDIN_FILENO, false, -1, "standard input"));
  // Non-blocking, so that a FIFO with no writer yet does not hold up the start.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return sys::Failure(path + ": " + std::strerror(errno));
  return std::unique_ptr<SweepSource>(new SweepSource(fd, true, -1, path));
}

sys::Result<std::unique_ptr<SweepSource>> SweepSource::RunCommand(const std::string& commandLine) {
  const sys::Result<std::vector<std::string>> words = SplitCommandWords(commandLine);
  if (!words) return sys::Failure("\"" + commandLine + "\" " + words.Reason());
  std::vector<char*> argv;
  for (const std::string& w : *words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  int out[2];
  int status[2];  // the child writes its errno here when exec fails; closed by a successful exec
  if (pipe2(out, O_CLOEXEC) != 0) return sys::Failure(std::string("cannot make a pipe: ") + std::strerror(errno));
  if (pipe2(status, O_CLOEXEC) != 0) {
    const int e = errno;
    close(out[0]);
    close(out[1]);
    return sys::Failure(std::string("cannot make a pipe: ") + std::strerror(e));
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    const int e = errno;
    for (int fd : {out[0], out[1], status[0], status[1]}) close(fd);
    return sys::Failure(std::string("cannot start ") + argv[0] + ": " + std::strerror(e));
  }
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    // A process group of its own, which the source ends as a whole: the program and whatever it
    // starts in turn.
    setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // The program gets the three standard streams and nothing else of the radio's: not its capture
    // file, its sockets, nor what a library opened without close-on-exec. Marked rather than
    // closed, so the status pipe stays open until the exec.
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
      close_range(STDERR_FILENO + 1, static_cast<unsigned>(status[1]) - 1, 0);
      close_range(static_cast<unsigned>(status[1]) + 1, ~0U, 0);
    }
    signal(SIGPIPE, SIG_DFL);
    // The sweep program ends with the radio, even when the radio is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    execvp(argv[0], argv.data());
    const int e = errno;
    const ssize_t ignored = write(status[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  setpgid(child, child);  // made here as well, so the group exists before anyone signals it
  close(out[1]);
  close(status[1]);
  int childErrno = 0;
  ssize_t n;
  do {
    n = read(status[0], &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  close(status[0]);
  if (n == static_cast<ssize_t>(sizeof childErrno)) {
    close(out[0]);
    int ignored;
    waitpid(child, &ignored, 0);
    return sys::Failure(std::string("cannot run ") + argv[0] + ": " + std::strerror(childErrno));
  }
  fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<SweepSource>(new SweepSource(out[0], true, child, (*words)[0]));
}

SweepSource::~SweepSource() {
  // Closing the read end first means that a program stuck writing to a full pipe is released
  // before it is asked to end.
  if (ownsFd_ && fd_ >= 0) close(fd_);
  ReapChild(Reap::End);
}

int SweepSource::ReadReady() {
  if (fd_ < 0) return 0;
  char buffer[READ_CHUNK_BYTES];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  int completed = 0;
  if (n > 0) {
    std::vector<std::string> lines;
    splitter_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), lines);
    Take(lines, completed);
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    EndOfStream(completed);
  }
  return completed;
}

void SweepSource::Take(std::vector<std::string>& lines, int& completed) {
  for (const std::string& line : lines) {
    if (std::optional<Sweep> sweep = assembler_.AddLine(line)) Keep(*sweep, completed);
  }
  // The splitter keeps a running total of overlong lines, so just the new ones are passed on: with
  // a total of 3 and 1 already counted, two more bad lines are added.
  for (; overlongCounted_ < splitter_.OverlongLines(); ++overlongCounted_) assembler_.CountBadLine();
}

void SweepSource::Keep(const Sweep& sweep, int& completed) {
  ++completed;
  if (std::optional<boardkit::BandSweep> band = ResampleBand(sweep)) {
    band_ = band;
    ++bandSweeps_;
  }
  for (int c = air::FIRST_CHANNEL; c <= air::LAST_CHANNEL; ++c) {
    if (std::optional<boardkit::ChannelSweep> samples = ResampleChannel(sweep, c)) channels_[c] = samples;
  }
}

void SweepSource::EndOfStream(int& completed) {
  std::vector<std::string> lines;
  // The order matters: a last line without a newline may still belong to the sweep in progress, so
  // it is fed in before the assembler is finished.
  splitter_.Finish(lines);
  Take(lines, completed);
  if (std::optional<Sweep> sweep = assembler_.Finish()) Keep(*sweep, completed);
  if (ownsFd_) close(fd_);
  fd_ = -1;
  ReapChild(Reap::IfEnded);  // the run loop does not wait for it; Summary() does
}

void SweepSource::ReapChild(Reap how) {
  if (child_ <= 0) return;
  // The program is looked at without being reaped, so that its process group's number stays its
  // own (and no other process's) until the group has been ended with it.
  bool ended = HasEnded(child_);
  if (!ended && how != Reap::IfEnded) {
    if (how == Reap::End) kill(-child_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + CHILD_GRACE;
    while (!(ended = HasEnded(child_)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(CHILD_POLL);
    }
    if (!ended && how == Reap::End) {
      kill(-child_, SIGKILL);
      siginfo_t info{};
      ended = waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOWAIT) == 0;
    }
  }
  if (!ended) {
    if (how == Reap::End) child_ = -1;  // reaped by someone else: nothing left to wait for
    return;
  }
  // What the program started and left behind in its group goes with it.
  kill(-child_, SIGKILL);
  int status = 0;
  if (waitpid(child_, &status, 0) == child_) childEnd_ = DescribeWait(status);
  child_ = -1;
}

std::optional<boardkit::BoardMessage> SweepSource::BandSweepMessage() const {
  if (!band_) return std::nullopt;
  return boardkit::BuildBandSweepMessage(*band_);
}

std::optional<boardkit::BoardMessage> SweepSource::ChannelSweepMessage(int channel) const {
  if (!air::IsChannel(channel) || !channels_[channel]) return std::nullopt;
  return boardkit::BuildChannelSweepMessage(static_cast<std::uint8_t>(channel), *channels_[channel]);
}

std::string SweepSource::Summary() {
  // Skipped while the stream is open, when the program is expected to be still running.
  if (fd_ < 0) ReapChild(Reap::Wait);
  const SweepCounts& c = assembler_.Counts();
  std::string s = "sweeps from " + name_ + ": " + std::to_string(c.lines) + " lines, " + std::to_string(c.badLines) +
                  " skipped (malformed or cut short), " + std::to_string(c.sweeps) + " sweeps (" + std::to_string(bandSweeps_) + " of the whole band)";
  if (c.droppedBins) s += ", " + std::to_string(c.droppedBins) + " bins beyond the per-sweep limit dropped";
  if (!childEnd_.empty()) s += "; " + name_ + " " + childEnd_;
  return s;
}

}  // namespace radio

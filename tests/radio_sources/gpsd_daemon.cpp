/*
 * Runs a gpsd child process behind a pseudo-terminal and plays a recorded receiver log into it.
 * The constructor sets up the terminal pair, forks gpsd on the slave side and polls its TCP port
 * until a connection succeeds. Feed then checks over that port that gpsd has activated the device,
 * and only afterwards starts a thread that writes the log to the master side. The feeding thread
 * shares master_ and the stop_ flag with the destructor, which has to join it before the
 * descriptors are closed. pid_ is positive only while there is a child still to be reaped, and
 * both Started and Kill rely on that.
 */
#include "radio_sources/gpsd_daemon.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace radiotest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto START_DEADLINE = std::chrono::seconds(15);
constexpr std::size_t FEED_CHUNK_BYTES = 64;
constexpr auto FEED_PAUSE = std::chrono::milliseconds(5);  // 64 bytes each 5 ms: about 115200 baud

// Binding with port zero lets the kernel pick an unused port, which getsockname reads back. The
// socket is closed again so that gpsd can bind the number itself. A failure returns 0, which
// Started() counts as not started.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
    port = ntohs(a.sin_port);
  }
  close(s);
  return port;
}

// Returns a connected descriptor that the caller must close, or -1 when nothing accepts on the
// port.
int ConnectTo(int port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
  close(s);
  return -1;
}

// The log without the comment lines its recorder put at the top.
std::vector<char> LogBody(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::vector<char> bytes(all.begin(), all.end());
  std::size_t start = 0;
  while (start < bytes.size() && bytes[start] == '#') {
    while (start < bytes.size() && bytes[start] != '\n') ++start;
    ++start;
  }
  // A last comment line without a newline leaves start one past the end: for "#abc" the scan stops
  // at 4 and the step makes it 5. The clamp to 4 then gives an empty body instead of an iterator
  // out of range.
  return std::vector<char>(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(start, bytes.size())), bytes.end());
}

}  // namespace

GpsdDaemon::GpsdDaemon() {
  // Non-blocking, so that a full terminal buffer makes the feeder's write fail instead of hanging
  // it, and the thread still gets to look at stop_.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || !ptsname(master_)) {
    ADD_FAILURE() << "no pseudo-terminal for the receiver";
    return;
  }
  device_ = ptsname(master_);
  slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (tcgetattr(slave_, &t) == 0) {
    // Raw mode turns off echo, line editing and newline translation, which would alter the binary
    // receiver logs on their way to gpsd.
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
  }
  port_ = FreePort();
  const std::string port = std::to_string(port_);
  const std::string control = (scratch_.Path() / "gpsd.sock").string();
  const std::string log = (scratch_.Path() / "gpsd.log").string();
  pid_ = fork();
  if (pid_ == 0) {
    const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The copy on standard error survives the exec, so gpsd's messages land in the file that Log()
    // reads.
    if (err >= 0) dup2(err, STDERR_FILENO);
    // -N foreground, -n open the device at once, -b never write to it, -F its own control socket.
    execlp("gpsd", "gpsd", "-N", "-n", "-b", "-S", port.c_str(), "-F", control.c_str(), device_.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when the exec fails. _exit ends the child without running the test program's
    // exit handlers, and the parent's waitpid loop sees the early end.
    _exit(127);
  }
  const auto deadline = Clock::now() + START_DEADLINE;
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ADD_FAILURE() << "gpsd ended at its start (is Debian's gpsd package installed? scripts/setup installs it): "
                    << Log();
      // The child is already reaped here, so its pid must not be signalled or waited for again.
      pid_ = -1;
      return;
    }
    const int s = ConnectTo(port_);
    if (s >= 0) {
      close(s);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "gpsd did not answer on port " << port_ << ": " << Log();
}

GpsdDaemon::~GpsdDaemon() {
  stop_ = true;
  // The thread exists only after a successful Feed. It writes to master_, so it has to end before
  // that descriptor is closed below.
  if (feeder_.joinable()) feeder_.join();
  if (pid_ > 0) Kill(SIGTERM);
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

bool GpsdDaemon::WaitForDevice() {
  const int s = ConnectTo(port_);
  if (s < 0) return false;
  const std::string watch = "?WATCH={\"enable\":true,\"json\":true};\n";
  if (write(s, watch.data(), watch.size()) != static_cast<ssize_t>(watch.size())) {
    close(s);
    return false;
  }
  // gpsd lists its devices in answer to the watch, with the time it opened each.
  std::string seen;
  const auto deadline = Clock::now() + START_DEADLINE;
  bool open = false;
  while (!open && Clock::now() < deadline) {
    pollfd p{s, POLLIN, 0};
    // The 100 ms limit brings the loop back to its deadline check when gpsd stays silent.
    if (poll(&p, 1, 100) != 1) continue;
    char buffer[4096];
    const ssize_t n = read(s, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    // Takes complete lines off the front of seen; an unfinished tail stays there until the next
    // read completes it.
    for (std::size_t end; !open && (end = seen.find('\n')) != std::string::npos; seen.erase(0, end + 1)) {
      const std::string line = seen.substr(0, end);
      open = line.find("\"class\":\"DEVICES\"") != std::string::npos && line.find(device_) != std::string::npos &&
             line.find("\"activated\"") != std::string::npos;
    }
  }
  close(s);
  return open;
}

bool GpsdDaemon::Feed(const std::string& logPath) {
  if (!Started() || !WaitForDevice()) {
    ADD_FAILURE() << "gpsd did not open the receiver's device " << device_ << ": " << Log();
    return false;
  }
  std::vector<char> body = LogBody(logPath);
  if (body.empty()) {
    ADD_FAILURE() << "no receiver log at " << logPath;
    return false;
  }
  // Call Feed once per daemon: feeder_ is joined only in the destructor, and assigning to a thread
  // that is still joinable terminates the program.
  feeder_ = std::thread([this, body = std::move(body)] {
    std::size_t done = 0;
    while (done < body.size() && !stop_) {
      const std::size_t n = std::min(FEED_CHUNK_BYTES, body.size() - done);
      const ssize_t written = write(master_, body.data() + done, n);
      // Only bytes the terminal took count as done, so a short or failed write is retried from the
      // same place after the pause. A body of 150 bytes goes out as 64, 64 and 22 when nothing is
      // refused.
      if (written > 0) done += static_cast<std::size_t>(written);
      std::this_thread::sleep_for(FEED_PAUSE);  // a receiver's pace, and a full line's back-off
    }
  });
  return true;
}

void GpsdDaemon::Kill(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  // With WNOHANG a 0 means that gpsd is still running. After five seconds SIGKILL follows, and
  // that wait may block because the signal can't be caught.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

std::string GpsdDaemon::Log() const {
  std::ifstream in(scratch_.Path() / "gpsd.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace radiotest

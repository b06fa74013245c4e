/*
 * Spawns a child program with its standard streams redirected to files and polls for what the
 * child does. The process id holds the state: the constructor sets it, Wait puts it back to -1
 * once the child is reaped, and Signal and the destructor act only while it is positive, so an id
 * the system has reused is not signalled. Wait is built on WaitFor, which also lets a caller watch
 * the output file grow.
 */
#include "followed_export.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/analyzer_process.h"

extern char** environ;

namespace logtest {

namespace {

constexpr size_t PCAP_FILE_HEADER = 24;
constexpr size_t PCAP_PACKET_HEADER = 16;
constexpr uint32_t PCAP_MAGIC = 0xA1B2C3D4;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

FollowedExport::FollowedExport(const std::vector<std::string>& args, const std::filesystem::path& out)
    : err_(out.string() + ".stderr") {
  const std::string program = kq3test::ProgramPath("kq3log").string();
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of `all`, so that vector must not change before the spawn.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

FollowedExport::~FollowedExport() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void FollowedExport::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int FollowedExport::Wait(int timeoutMs) {
  int code = -1;
  WaitFor(
      [&] {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        // A child ended by a signal gives 128 plus its number, as in a shell: SIGKILL gives 137.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeoutMs);
  return code;
}

std::string FollowedExport::Stderr() const {
  std::ifstream in(err_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountPcapPackets(const std::vector<uint8_t>& pcap) {
  if (pcap.size() < PCAP_FILE_HEADER || Le32(pcap, 0) != PCAP_MAGIC) return -1;
  int packets = 0;
  size_t at = PCAP_FILE_HEADER;
  while (at + PCAP_PACKET_HEADER <= pcap.size()) {
    // The captured length stands at offset 8 of the packet header: with 60 bytes captured, the
    // first packet runs from 24 to 100.
    const size_t end = at + PCAP_PACKET_HEADER + Le32(pcap, at + 8);
    if (end > pcap.size()) break;
    ++packets;
    at = end;
  }
  return packets;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    // The deadline is checked after the condition, so even a timeout of 0 tests it once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace logtest

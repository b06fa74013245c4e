/*
 * Runs the kq3-radio program as a child process, reads the captures and tshark tables it is tested
 * against, and makes a radiotap TAP device to feed it live packets. A RadioProcess is ready once
 * its constructor has read the device name from the child's first output line; an empty Device()
 * means that it never came. Input then goes down a pipe, while stderr goes to a file that the
 * waiting methods poll. Stop, which the destructor also calls, ends and reaps the child. A
 * RadiotapTap reports a failed set-up through its error text and a closed descriptor.
 */
#include "radio/radio_test_support.h"

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <cstdio>
#include <sstream>
#include <thread>

#include "support/analyzer_process.h"

extern char** environ;

namespace radiotest {
namespace {

constexpr std::size_t PCAP_FILE_HEADER_BYTES = 24;
constexpr std::size_t PCAP_RECORD_HEADER_BYTES = 16;
constexpr int START_TIMEOUT_MS = 10000;
constexpr unsigned short ARPHRD_IEEE80211_RADIOTAP = 803;

// The caller makes sure that four bytes are there. The bytes 10 01 00 00 (hex) give 16 + 256 =
// 272. The top byte is widened to unsigned first, since 0x80 or more shifted by 24 does not fit an
// int.
std::uint32_t U32Le(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::string text;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

bool RunsAsRoot() { return geteuid() == 0; }

std::filesystem::path PcapPath(const std::string& name) {
  return std::filesystem::path(KQ3_TESTDATA_DIR) / "pcap" / (name + ".pcap");
}
std::filesystem::path FieldsPath(const std::string& name) {
  return std::filesystem::path(KQ3_TESTDATA_DIR) / "pcap" / (name + ".fields.tsv");
}

// Each record is kept twice: with its 16-byte header, to be streamed on as pcap, and without it,
// to be written to an interface. A file shorter than the file header gives an empty result.
// Lengths are read as little-endian.
PcapFile ReadPcapFile(const std::filesystem::path& file) {
  const std::string text = ReadAll(file);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  PcapFile pcap;
  if (bytes.size() < PCAP_FILE_HEADER_BYTES) return pcap;
  pcap.header.assign(bytes.begin(), bytes.begin() + PCAP_FILE_HEADER_BYTES);
  for (std::size_t at = PCAP_FILE_HEADER_BYTES; at + PCAP_RECORD_HEADER_BYTES <= bytes.size();) {
    // The captured length. With 100 here in the first record, the record is bytes 24 to 139, its
    // packet starts at 40 and the next record at 140.
    const std::size_t length = U32Le(bytes, at + 8);
    const std::size_t end = at + PCAP_RECORD_HEADER_BYTES + length;
    // A record cut off by the end of the file is dropped, and those before it are kept.
    if (end > bytes.size()) break;
    pcap.records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    pcap.packets.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + PCAP_RECORD_HEADER_BYTES),
                              bytes.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  return pcap;
}

std::vector<TsharkRow> ReadTsharkFields(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::vector<std::string> names;
  std::vector<TsharkRow> rows;
  auto split = [](const std::string& text) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Empty cells are kept, so that the columns stay aligned with their names: "a", tab, tab, "b"
    // gives three cells.
    for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1) {
      cells.push_back(text.substr(start, tab - start));
    }
    cells.push_back(text.substr(start));
    return cells;
  };
  if (std::getline(in, line)) names = split(line);
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = split(line);
    TsharkRow row;
    // A row shorter than the heading line reads as empty in its last columns; cells beyond the
    // heading are ignored.
    for (std::size_t i = 0; i < names.size(); ++i) row[names[i]] = i < cells.size() ? cells[i] : "";
    rows.push_back(std::move(row));
  }
  return rows;
}

RadioProcess::RadioProcess(const std::filesystem::path& scratch, const std::vector<std::string>& args,
                           const std::vector<std::uint8_t>& firstInput, const std::vector<std::string>& prefix) {
  static std::atomic<int> serial{0};
  stderrPath_ = scratch / ("kq3-radio-" + std::to_string(serial++) + ".err");
  int in[2];
  int out[2];
  // Close-on-exec keeps the parent's pipe ends out of every spawned program. Otherwise a child
  // holding a copy of the write end would never see its input end. The copies made by dup2 below
  // do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  const int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  // The prefix comes first, so a wrapper such as setpriv becomes the program that is run, found
  // through PATH. argv points into these strings, so they must not change until the spawn is done.
  std::vector<std::string> words = prefix;
  words.push_back(kq3test::ProgramPath("kq3-radio").string());
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // With the parent's copy closed, a child that exits early gives end of file below instead of
  // using up the whole time-out.
  close(out[1]);
  if (err >= 0) close(err);
  if (spawned != 0) {
    pid_ = -1;
    close(in[1]);
    close(out[0]);
    return;
  }
  input_ = in[1];
  // Before the wait for the device line, because a child reading a capture from stdin needs the
  // header to get that far.
  WriteInput(firstInput);
  // The first line, or nothing when the program ends or the time-out passes first.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
  for (char c = 0; std::chrono::steady_clock::now() < deadline;) {
    pollfd p{out[0], POLLIN, 0};
    // The short poll brings the loop back to its deadline even when the child stays silent.
    if (poll(&p, 1, 100) <= 0) continue;
    if (read(out[0], &c, 1) != 1) break;
    if (c == '\n') {
      device_ = line;
      break;
    }
    line += c;
  }
  close(out[0]);  // the program writes nothing else there
}

RadioProcess::~RadioProcess() { Stop(); }

void RadioProcess::WriteInput(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void RadioProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

// Returns -1 on a time-out and also when a signal ended the child; only in the second case is pid_
// cleared. Once reaped, the process is not waited for or signalled again, and later calls return
// the stored code.
int RadioProcess::WaitForExit(int timeoutMs) {
  if (pid_ < 0) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return exitCode_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

int RadioProcess::Stop() {
  CloseInput();
  if (pid_ < 0) return exitCode_;
  kill(pid_, SIGTERM);
  // The test of pid_ catches a child that SIGTERM itself ended: the wait gives -1, yet it is
  // already reaped and must not be killed again.
  if (WaitForExit(5000) >= 0 || pid_ < 0) return exitCode_;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

std::string RadioProcess::Stderr() const { return ReadAll(stderrPath_); }

bool RadioProcess::WaitForStderr(const std::string& text, int timeoutMs) {
  return WaitForFileText(stderrPath_, text, timeoutMs);
}

// Looks at least once, even with a time-out of 0. The whole file is read anew each time, so text
// written in two parts is still found, and a file that does not exist yet counts as empty.
bool WaitForFileText(const std::filesystem::path& file, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (ReadAll(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

RadiotapTap::RadiotapTap(std::string name) : name_(std::move(name)) {
  static std::atomic<int> serial{0};
  // Unique per process and per device, within the 15 characters an interface name may have.
  if (name_.empty()) name_ = "kq3r" + std::to_string(getpid() % 100000) + "t" + std::to_string(serial++ % 100);
  fd_ = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::string("/dev/net/tun: ") + std::strerror(errno);
    return;
  }
  ifreq request{};
  // Without IFF_NO_PI, each packet written would need a four-byte prefix.
  request.ifr_flags = IFF_TAP | IFF_NO_PI;
  std::strncpy(request.ifr_name, name_.c_str(), IFNAMSIZ - 1);
  auto fail = [this](const char* what) {
    // The error text is taken before close, which may change errno.
    error_ = std::string(what) + ": " + std::strerror(errno);
    close(fd_);
    fd_ = -1;
  };
  if (ioctl(fd_, TUNSETIFF, &request) != 0) {
    fail("TUNSETIFF");
    return;
  }
  // The link type has to be set while the interface is still down; the kernel refuses it
  // afterwards.
  if (ioctl(fd_, TUNSETLINK, static_cast<unsigned long>(ARPHRD_IEEE80211_RADIOTAP)) != 0) {
    fail("TUNSETLINK");
    return;
  }
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq flags{};
  std::strncpy(flags.ifr_name, name_.c_str(), IFNAMSIZ - 1);
  // The current flags are read first, so that setting IFF_UP leaves the others as they were.
  const bool up = s >= 0 && ioctl(s, SIOCGIFFLAGS, &flags) == 0 && (flags.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &flags) == 0);
  if (s >= 0) close(s);
  if (!up) fail("SIOCSIFFLAGS (up)");
}

RadiotapTap::~RadiotapTap() {
  if (fd_ >= 0) close(fd_);
}

// One write is one frame on the interface, so a partial write counts as a failure and is not
// continued.
bool RadiotapTap::Write(const std::vector<std::uint8_t>& packet) {
  return fd_ >= 0 && write(fd_, packet.data(), packet.size()) == static_cast<ssize_t>(packet.size());
}

}  // namespace radiotest

/*
 * Starts the board simulator with its output going to a file and polls that file until a first
 * whole line gives the device name; if the board exits or ten seconds pass first, the name stays
 * empty.
 */
#include "e2e_faults/virtual_board.h"

#include "support/analyzer_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace faults {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

VirtualBoard::VirtualBoard(const std::filesystem::path& folder, std::vector<std::string> args) {
  const auto out = folder / "board.out";
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  board_ = std::make_unique<kq3test::BackgroundProgram>(kq3test::ProgramPath("kq3-boardsim"), args, fd);
  close(fd);
  // Its first whole line names its device.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (board_->Running() && device_.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(out);
    std::string line;
    // A line still lacking its newline ends in eof, so a half-written name is passed over and the
    // file read afresh 20 ms later.
    if (std::getline(in, line) && !in.eof()) {
      device_ = line;
    } else {
      std::this_thread::sleep_for(kPollInterval);
    }
  }
}

VirtualBoard::~VirtualBoard() = default;

void VirtualBoard::Vanish() { board_->Stop(SIGKILL); }

}  // namespace faults

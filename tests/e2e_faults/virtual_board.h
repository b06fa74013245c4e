// kq3-boardsim on a pseudo-terminal of its own, for a test that then pulls the board away: Vanish
// kills it, which closes the pseudo-terminal's controlling side under the analyzer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/analyzer_process.h"

namespace faults {

class VirtualBoard {
 public:
  // `args` go to kq3-boardsim as they are; its output goes to a file in `folder`.
  explicit VirtualBoard(const std::filesystem::path& folder, std::vector<std::string> args = {});
  ~VirtualBoard();
  VirtualBoard(const VirtualBoard&) = delete;
  VirtualBoard& operator=(const VirtualBoard&) = delete;

  // The device the analyzer opens; empty when the board did not start.
  const std::string& Device() const { return device_; }
  void Vanish();

 private:
  std::unique_ptr<kq3test::BackgroundProgram> board_;
  std::string device_;
};

}  // namespace faults

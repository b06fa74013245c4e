// A tap on the serial line between the analyzer and the virtual board: the analyzer opens one
// pseudo-terminal as its port, the board sits on its own, and everything is copied across while
// the bytes of both directions are kept in the order they passed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pseudo_terminal.h"

namespace spectrum_e2e {

enum class Side : std::uint8_t { Host, Board };

struct LineByte {
  Side from;
  std::uint8_t value;
};

class SerialLineTap {
 public:
  // The analyzer's end is hostSide; boardDevice is the virtual board's pseudo-terminal.
  SerialLineTap(kq3test::PseudoTerminal& hostSide, const std::string& boardDevice);
  ~SerialLineTap();
  SerialLineTap(const SerialLineTap&) = delete;
  SerialLineTap& operator=(const SerialLineTap&) = delete;

  bool IsOpen() const { return board_ >= 0; }
  std::vector<LineByte> Bytes() const;

 private:
  void Keep(Side from, const std::uint8_t* bytes, std::size_t n);

  kq3test::PseudoTerminal& host_;
  int board_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<LineByte> bytes_;
  std::thread hostToBoard_;
  std::thread boardToHost_;
};

// Where `pattern` starts among the bytes one side sent, from the line position `from` on; the
// position on the line, or nothing.
std::optional<std::size_t> FindSent(const std::vector<LineByte>& line, Side side,
                                    const std::vector<std::uint8_t>& pattern, std::size_t from = 0);

}  // namespace spectrum_e2e

#include "radio/sources/line_splitter.h"

namespace radio {

void LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& lines) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!discarding_) {
      // Checked before appending, so `partial_` never outgrows the limit: with a limit of 10, 8
      // bytes held and 3 more start discarding. A '\r' counts too.
      if (partial_.size() + piece.size() > maxLineBytes_) {
        discarding_ = true;
        partial_.clear();
        ++overlong_;
      } else {
        partial_.append(piece);
      }
    }
    if (end == std::string_view::npos) return;
    if (!discarding_) {
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      lines.push_back(std::move(partial_));
    }
    partial_.clear();
    discarding_ = false;
    bytes.remove_prefix(end + 1);
  }
}

void LineSplitter::Finish(std::vector<std::string>& lines) {
  if (!discarding_ && !partial_.empty()) {
    if (partial_.back() == '\r') partial_.pop_back();
    lines.push_back(std::move(partial_));
  }
  partial_.clear();
  discarding_ = false;
}

}  // namespace radio

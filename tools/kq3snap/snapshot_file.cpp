/*
 * Loads a snapshot from disk and parses it in one pass. LoadSnapshot reads the file up to a size
 * limit and puts the path in front of errors; ParseSnapshot pulls the values in file order through
 * a LineCursor. After its first failure the cursor answers further reads with empty, zero or
 * false, so the parser can run straight on and check before returning. The order of the reads is
 * the file format: moving one shifts the values after it.
 */
#include "kq3snap/snapshot_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace kq3snap {

namespace {

// Larger than any snapshot (about 5 KB), small enough that a wrong file named .kqs is refused
// before it is read whole.
constexpr std::streamsize MAX_SNAPSHOT_BYTES = 1 << 20;

// Walks the file line by line; the first failure is kept with its line number.
class LineCursor {
 public:
  explicit LineCursor(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // The handheld's text output may have ended lines with CR LF.
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
      lines_.push_back(line);
    }
  }

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  std::string Text(const char* what) {
    if (Failed()) return "";
    if (next_ >= lines_.size()) {
      Fail(what, "the file ends here");
      return "";
    }
    return lines_[next_++];
  }

  int Number(const char* what) {
    const std::string line = Text(what);
    if (Failed()) return 0;
    int value = 0;
    const char* end = line.data() + line.size();
    const auto [at, ec] = std::from_chars(line.data(), end, value);
    // from_chars stops at the first foreign character, so "12dB" fails on at != end, and a number
    // too large for int fails on ec.
    if (ec != std::errc() || at != end || line.empty()) {
      --next_;
      Fail(what, "\"" + line.substr(0, 20) + "\" is not a whole number");
      ++next_;
    }
    return value;
  }

  bool Flag(const char* what) {
    const int value = Number(what);
    if (!Failed() && value != 0 && value != 1) {
      --next_;
      Fail(what, "must be 0 or 1");
      ++next_;
    }
    return value == 1;
  }

  void Fail(const char* what, const std::string& why) {
    if (Failed()) return;
    error_ = "line " + std::to_string(next_ + 1) + " (" + what + "): " + why;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string error_;
};

}  // namespace

SnapshotLoad ParseSnapshot(const std::string& text) {
  LineCursor lines(text);
  // An empty text has already failed in the cursor and is reported below as ending early, not as a
  // wrong title.
  if (lines.Text("title") != "SPECTRUM" && !lines.Failed()) {
    return sys::Failure("line 1: not a spectrum snapshot (it does not start with SPECTRUM)");
  }
  Snapshot s;
  for (SnapshotTrace& trace : s.traces) {
    trace.live = lines.Flag("trace live");
    trace.visible = lines.Flag("trace visible");
    trace.peakHold = lines.Flag("trace peak hold");
    for (int& sample : trace.dbm) sample = lines.Number("trace sample");
  }
  s.markerIndex = lines.Number("marker index");
  s.markerLevel = lines.Number("marker level");
  if (lines.Flag("GPS present")) {
    GpsStamp gps;
    gps.statusCode = lines.Number("GPS status");
    gps.date = lines.Text("GPS date");
    gps.time = lines.Text("GPS time");
    gps.latitude = lines.Text("GPS latitude");
    gps.longitude = lines.Text("GPS longitude");
    s.gps = gps;
  } else {
    ClockStamp clock;
    clock.date = lines.Text("date");
    clock.time = lines.Text("time");
    clock.markerNumber = lines.Number("marker number");
    s.clock = clock;
  }
  if (lines.Failed()) return sys::Failure(lines.Error());
  return s;
}

SnapshotLoad LoadSnapshot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return sys::Failure(path + ": " + std::strerror(errno));
  std::string text(static_cast<size_t>(MAX_SNAPSHOT_BYTES) + 1, '\0');
  // Asks for one byte beyond the limit: a count above it proves the file too long, while exactly
  // 1048576 bytes pass. Hitting the end early is the normal case, so gcount is checked and not the
  // stream state.
  in.read(text.data(), MAX_SNAPSHOT_BYTES + 1);
  if (in.gcount() > MAX_SNAPSHOT_BYTES) return sys::Failure(path + ": far too long for a snapshot file");
  text.resize(static_cast<size_t>(in.gcount()));
  SnapshotLoad load = ParseSnapshot(text);
  if (!load) return sys::Failure(path + ": " + load.Reason());
  return load;
}

}  // namespace kq3snap

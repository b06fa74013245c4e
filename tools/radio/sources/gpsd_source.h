// GPS fixes from a running gpsd (`--gpsd [HOST:PORT]`, default localhost:2947), as the board's
// GPS records.
//
// The connection is kq3-radio's own non-blocking socket: connecting, the watch request
// (?WATCH={"enable":true,"json":true};) and reading never hold up the run loop, and a line that
// never ends costs a fixed amount of memory. Each complete line goes to libgps's parser
// (GpsdReportReader). When gpsd is not there or goes away, the source closes the socket and
// tries again every few seconds. A fix that is lost (gpsd reports no fix, or goes away) is sent
// once more with the receiver status "acquiring satellites": the analyzer's GPS line then shows the
// last position in the colours of no fix rather than as a current one.
//
// The run loop polls Fd() for Events() and calls ReadReady() when poll() reports it: Fd() is the
// socket while connecting or connected, and a timer descriptor while waiting to try again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boardkit/messages/board_message.h"
#include "platform/sys/result.h"
#include "radio/sources/gpsd_report.h"
#include "radio/sources/line_splitter.h"

namespace radio {

struct GpsdAddress {
  std::string host = "localhost";
  std::string port = "2947";

  std::string Text() const;
};

// "HOST:PORT", "HOST", ":PORT", "[IPv6]:PORT" or "" (the default address). A failure for an
// empty host in brackets or a port that is not a number from 1 to 65535.
sys::Result<GpsdAddress> ParseGpsdAddress(std::string_view text);

inline constexpr auto GPSD_RETRY_INTERVAL = std::chrono::seconds(3);
inline constexpr int CONNECTING_CALL_MS = 20;
// A connection that is neither made nor refused by then counts as failed (a host that drops the
// packets would otherwise hold the attempt for the system's two-minute time-out).
inline constexpr auto GPSD_CONNECT_TIMEOUT = std::chrono::seconds(5);

class GpsdSource {
 public:
  // Told each change worth a line on stderr: cannot connect, connected, gone.
  using Notify = std::function<void(const std::string&)>;

  GpsdSource(GpsdAddress address, Notify notify = {},
             std::chrono::milliseconds retryInterval = GPSD_RETRY_INTERVAL);
  ~GpsdSource();
  GpsdSource(const GpsdSource&) = delete;
  GpsdSource& operator=(const GpsdSource&) = delete;

  int Fd() const;
  short Events() const;
  // A run loop that waits for reading only calls back this soon while a connection is being made
  // (its completion shows as writable, not readable); -1 otherwise.
  int WaitMs() const { return state_ == State::Connecting ? CONNECTING_CALL_MS : -1; }
  // Does what is due without blocking: reads once, finishes a connection, or tries again. The GPS
  // record messages of the fixes read.
  std::vector<boardkit::BoardMessage> ReadReady();

  bool Connected() const { return state_ == State::Connected; }
  std::uint64_t Connections() const { return connections_; }
  std::uint64_t Fixes() const { return reader_.Fixes(); }
  std::uint64_t OverlongLines() const { return splitter_.OverlongLines(); }

 private:
  enum class State { Waiting, Connecting, Connected };

  void StartConnecting();
  bool TryAddress();  // starts a connect to the next address; false when none is left
  void ConnectFinished();
  void Read(std::vector<boardkit::BoardMessage>& out);
  void Lost(const std::string& why);
  void WaitToRetry();
  void SendNoFix(std::vector<boardkit::BoardMessage>& out);

  GpsdAddress address_;
  Notify notify_;
  std::chrono::milliseconds retryInterval_;
  State state_ = State::Waiting;
  int socket_ = -1;
  int timer_ = -1;
  std::vector<std::vector<std::uint8_t>> addresses_;  // sockaddr bytes of the current attempt
  std::vector<int> families_;
  std::size_t nextAddress_ = 0;
  int lastConnectError_ = 0;
  std::chrono::steady_clock::time_point connectStarted_;
  std::string lastProblem_;  // told once, not on every retry
  LineSplitter splitter_;
  GpsdReportReader reader_;
  std::uint64_t connections_ = 0;
  std::optional<boardkit::GpsFix> lastFix_;  // the last fix sent while it is current
  bool fixLost_ = false;                     // gpsd went away with a fix current: say so
};

}  // namespace radio

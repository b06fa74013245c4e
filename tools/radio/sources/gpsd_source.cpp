/*
 * Keeps one connection to gpsd going as a small state machine and turns the reports into board
 * messages. StartConnecting looks up the addresses, TryAddress works through them, and
 * ConnectFinished sends the watch request and moves to Connected, where Read feeds the bytes
 * through the line splitter to the report reader. Failures that end an attempt or a connection
 * meet in Lost, which closes the socket and arms the timer for the next round. ReadReady advances
 * whichever state is current, and the descriptor to poll changes with that state, so Fd() and
 * Events() must be asked again after each call.
 */
#include "radio/sources/gpsd_source.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace radio {
namespace {

// gpsd's longest reports (a sky view with every satellite) are a few KiB.
constexpr std::size_t MAX_GPSD_LINE_BYTES = 1u << 16;
constexpr std::size_t READ_CHUNK_BYTES = 1u << 14;
constexpr std::string_view WATCH_REQUEST = "?WATCH={\"enable\":true,\"json\":true};\n";
constexpr long NANOSECONDS_PER_MILLISECOND = 1000000;

// The whole text has to be digits in range, so "2947x", "-1", "0" and "65536" are refused.
bool IsPort(std::string_view text) {
  unsigned port = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  return ec == std::errc() && ptr == text.data() + text.size() && port >= 1 && port <= 65535;
}

}  // namespace

// Brackets keep an IPv6 host's colons apart from the port's: "::1" and "2947" give "[::1]:2947".
std::string GpsdAddress::Text() const {
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

// Exactly one colon outside brackets separates host and port; with more, the text is taken as a
// bare IPv6 host, so "::1" keeps the default port. Parts left out keep their defaults: ":2948" is
// localhost on 2948. "localhost:" fails, since its colon announces a port that is not there.
sys::Result<GpsdAddress> ParseGpsdAddress(std::string_view text) {
  GpsdAddress address;
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close == 1 ||
        (close + 1 < text.size() && text[close + 1] != ':')) {
      return sys::Failure("\"" + std::string(text) + "\" is not HOST:PORT");
    }
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) port = text.substr(close + 2);
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos &&
                                                       text.find(':', colon + 1) == std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (!host.empty()) address.host = std::string(host);
  if (!port.empty() || (text.size() > 0 && text.back() == ':')) {
    if (!IsPort(port)) {
      return sys::Failure("\"" + std::string(text) + "\": the port must be a number from 1 to 65535");
    }
    address.port = std::string(port);
  }
  return address;
}

GpsdSource::GpsdSource(GpsdAddress address, Notify notify, std::chrono::milliseconds retryInterval)
    : address_(std::move(address)),
      notify_(std::move(notify)),
      retryInterval_(retryInterval),
      splitter_(MAX_GPSD_LINE_BYTES) {
  // The timer has to exist before the first attempt, because a failure in StartConnecting already
  // arms it. The notify callback can therefore run during construction.
  timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  StartConnecting();
}

GpsdSource::~GpsdSource() {
  if (socket_ >= 0) close(socket_);
  if (timer_ >= 0) close(timer_);
}

int GpsdSource::Fd() const { return state_ == State::Waiting ? timer_ : socket_; }

short GpsdSource::Events() const { return state_ == State::Connecting ? POLLOUT : POLLIN; }

std::vector<boardkit::BoardMessage> GpsdSource::ReadReady() {
  std::vector<boardkit::BoardMessage> out;
  switch (state_) {
    case State::Waiting: {
      std::uint64_t expirations = 0;
      if (read(timer_, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations)) StartConnecting();
      break;
    }
    case State::Connecting: {
      pollfd p{socket_, POLLOUT, 0};
      // Asks the socket itself, since the run loop may call on a time-out rather than an event. A
      // refused connection is reported here too, and ConnectFinished finds out which it was.
      if (poll(&p, 1, 0) == 1) {
        ConnectFinished();
      } else if (std::chrono::steady_clock::now() - connectStarted_ > GPSD_CONNECT_TIMEOUT) {
        lastConnectError_ = ETIMEDOUT;
        close(socket_);
        socket_ = -1;
        if (!TryAddress()) Lost(std::strerror(lastConnectError_));
      }
      break;
    }
    case State::Connected:
      Read(out);
      break;
  }
  // Lost has no message list to write to, so it only sets fixLost_ and the message is added here.
  if (fixLost_) SendNoFix(out);
  return out;
}

void GpsdSource::SendNoFix(std::vector<boardkit::BoardMessage>& out) {
  fixLost_ = false;
  if (!lastFix_) return;
  boardkit::GpsFix stale = *lastFix_;
  stale.fixCode = boardkit::GpsFixCode::Acquiring;
  stale.trackedSatellites = 0;
  out.push_back(boardkit::BuildGpsRecordMessage(stale));
  // Forgetting the fix is what limits this to one message: further no-fix reports find nothing to
  // send until a new fix arrives.
  lastFix_.reset();
}

void GpsdSource::StartConnecting() {
  addresses_.clear();
  families_.clear();
  nextAddress_ = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(address_.host.c_str(), address_.port.c_str(), &hints, &found);
  if (rc != 0) {
    Lost(std::string("cannot find the host: ") + gai_strerror(rc));
    return;
  }
  for (const addrinfo* a = found; a; a = a->ai_next) {
    // The address bytes are copied because later calls may still try them, long after
    // freeaddrinfo.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(a->ai_addr);
    addresses_.emplace_back(bytes, bytes + a->ai_addrlen);
    families_.push_back(a->ai_family);
  }
  freeaddrinfo(found);
  // Reported only if the list turns out empty; a failed attempt overwrites it.
  lastConnectError_ = ENOENT;
  if (!TryAddress()) Lost(std::strerror(lastConnectError_));
}

bool GpsdSource::TryAddress() {
  while (nextAddress_ < addresses_.size()) {
    const std::size_t i = nextAddress_++;
    socket_ = socket(families_[i], SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
      lastConnectError_ = errno;
      continue;
    }
    const auto* sa = reinterpret_cast<const sockaddr*>(addresses_[i].data());
    if (connect(socket_, sa, static_cast<socklen_t>(addresses_[i].size())) == 0) {
      state_ = State::Connecting;  // connected already; ConnectFinished sees it at once
      ConnectFinished();
      // True even if ConnectFinished failed: it has then already gone on to the next address or to
      // Lost, and the caller must not do so again.
      return true;
    }
    if (errno == EINPROGRESS) {
      state_ = State::Connecting;
      connectStarted_ = std::chrono::steady_clock::now();
      return true;
    }
    lastConnectError_ = errno;
    close(socket_);
    socket_ = -1;
  }
  return false;
}

void GpsdSource::ConnectFinished() {
  int error = 0;
  socklen_t length = sizeof error;
  // Being writable only shows that the connect is over; SO_ERROR holds how it ended.
  if (getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error != 0) {
    lastConnectError_ = error;
    close(socket_);
    socket_ = -1;
    if (!TryAddress()) Lost(std::strerror(lastConnectError_));
    return;
  }
  // A partly sent request counts as a failure, as nothing here would send the rest. MSG_NOSIGNAL
  // keeps a closed connection from raising SIGPIPE, which by default ends the program.
  if (send(socket_, WATCH_REQUEST.data(), WATCH_REQUEST.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
      static_cast<ssize_t>(WATCH_REQUEST.size())) {
    Lost(std::string("cannot ask for reports: ") + std::strerror(errno));
    return;
  }
  state_ = State::Connected;
  ++connections_;
  lastProblem_.clear();
  if (notify_) notify_("gpsd at " + address_.Text() + ": connected");
}

void GpsdSource::Read(std::vector<boardkit::BoardMessage>& out) {
  char buffer[READ_CHUNK_BYTES];
  // One read per call; bytes left over make poll() report the socket again.
  const ssize_t n = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n == 0) {
    Lost("gpsd closed the connection");
    return;
  }
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Lost(std::strerror(errno));
    return;
  }
  std::vector<std::string> lines;
  splitter_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), lines);
  for (const std::string& line : lines) {
    // Read gives nullopt for many kinds of line. Only a change in this counter shows that gpsd
    // reported having no fix, so a sky view, for example, leaves the last fix current.
    const std::uint64_t noFixBefore = reader_.NoFixReports();
    if (std::optional<boardkit::GpsFix> fix = reader_.Read(line)) {
      out.push_back(boardkit::BuildGpsRecordMessage(*fix));
      lastFix_ = std::move(fix);
    } else if (reader_.NoFixReports() != noFixBefore) {
      SendNoFix(out);
    }
  }
}

void GpsdSource::Lost(const std::string& why) {
  // Taken before WaitToRetry changes the state.
  const bool wasConnected = state_ == State::Connected;
  fixLost_ = lastFix_.has_value();
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  std::vector<std::string> unfinished;
  splitter_.Finish(unfinished);  // half a report from the old connection is no report
  const std::string problem = (wasConnected ? "gone (" + why + ")" : why);
  // The loss of a live connection is always told, a failed attempt only when its text differs from
  // the last one. lastProblem_ is emptied after a loss, so the first failed retry is told and
  // identical ones after it stay silent.
  if (notify_ && (wasConnected || problem != lastProblem_)) {
    const long ms = static_cast<long>(retryInterval_.count());
    const std::string every = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    notify_("gpsd at " + address_.Text() + ": " + problem + "; trying again every " + every);
  }
  lastProblem_ = wasConnected ? std::string() : problem;
  WaitToRetry();
}

void GpsdSource::WaitToRetry() {
  state_ = State::Waiting;
  // At least 1 ms, because a zero time would disarm the timer and end the retries. The timer fires
  // once, with no repeat interval; the next failure arms it again. 1500 ms becomes 1 s and
  // 500000000 ns.
  const long ms = std::max<long>(1, static_cast<long>(retryInterval_.count()));
  itimerspec when{};
  when.it_value.tv_sec = ms / 1000;
  when.it_value.tv_nsec = (ms % 1000) * NANOSECONDS_PER_MILLISECOND;
  timerfd_settime(timer_, 0, &when, nullptr);
}

}  // namespace radio

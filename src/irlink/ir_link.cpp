#include "irlink/ir_link.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>


namespace irlink {

IrLink* g_pIrLink = nullptr;

namespace {

net::Endpoint CompanionEndpoint(const std::string& text) {
  const std::optional<net::Endpoint> parsed = net::Endpoint::Parse(text.empty() ? DEFAULT_COMPANION : text);
  return parsed.value_or(net::Endpoint{});
}

}  // namespace

IrLink::IrLink(IrLinkSettings settings) : settings_(std::move(settings)) {
  ServerAddress = CompanionEndpoint(settings_.companion);
  irLinkThread_.Create([this] { return Run(); }, true);
}

IrLink::~IrLink() { Stop(); }

void IrLink::StartLink() { irLinkThread_.Resume(); }

bool IrLink::QueueRecord(const std::uint8_t* record, std::uint32_t length) {
  if (RecordPendingEvent.IsSet()) return false;
  if (record == nullptr || length == 0 || length > sizeof pendingRecord) return false;
  // The link thread reads pendingRecord only while the event is set, so it is ours until Set.
  std::memcpy(pendingRecord, record, length);
  pendingLength = length;
  RecordPendingEvent.Set();
  return true;
}

void IrLink::Stop() {
  IrLinkQuit = true;
  stopEvent_.Set();
  socket.Cancel();
  irLinkThread_.Join();
}

std::string IrLink::LastMessageText() const {
  std::lock_guard lock(messageTextLock_);
  return messageText;
}

unsigned IrLink::Run() {
  while (!IrLinkQuit) {
    if (!Pause(settings_.pacing.attemptPauseMs)) break;
    if (!socket.Create()) {
      ShowError(ALLOCATE_FAILED_TEXT, socket.LastError());
      continue;
    }
    if (SearchForCompanion() != SearchResult::Found) {
      socket.Close();
      continue;
    }
    if (!socket.Connect(ServerAddress)) {
      socket.Close();
      continue;
    }
    SendWhileConnected();
    socket.Close();
    Notify(LinkStep::Disconnected);
  }
  socket.Close();
  return 0;
}

bool IrLink::Pause(int ms) {
  // The idle event is never set; waiting on it beside the stop event makes the pause stoppable.
  return sys::WaitFor({&stopEvent_, &IdleEvent}, ms) == sys::WAIT_TIMED_OUT;
}

IrLink::SearchResult IrLink::SearchForCompanion() {
  for (int attempt = 1; attempt <= PROBE_TRIES; ++attempt) {
    Notify(LinkStep::Probing, attempt);
    const bool found = socket.Probe(ServerAddress);
    // LastError 0 means nobody accepted: the same as an enumeration that counted no device.
    if (!found && socket.LastError() != 0) {
      ShowError(LOCATE_FAILED_TEXT, socket.LastError());
      return SearchResult::Failed;
    }
    if (!Pause(settings_.pacing.probePauseMs)) return SearchResult::Stopped;
    if (found) return SearchResult::Found;
  }
  Notify(LinkStep::NotFound);
  Report(DEVICE_NOT_FOUND_TEXT, APP_NAME_CAPTION);
  return SearchResult::Failed;
}

void IrLink::SendWhileConnected() {
  connected_ = true;
  Notify(LinkStep::Connected);
  while (!IrLinkQuit) {
    const int woken = sys::WaitFor({&stopEvent_, &RecordPendingEvent}, settings_.pacing.recordWaitMs);
    if (woken != 1) continue;  // timed out, or stopping (the loop's test ends it)
    // A failed send keeps the record waiting: the socket finds a companion that has gone before
    // anything is sent, and the next connection then gets the record whole.
    if (!socket.Send(pendingRecord, pendingLength)) break;
    const auto sent = static_cast<int>(pendingLength);
    RecordPendingEvent.Reset();
    Notify(LinkStep::RecordSent, sent);
  }
  connected_ = false;
}

void IrLink::ShowError(const char* format, int error) {
  if (IrLinkQuit) return;
  Notify(LinkStep::Failed, error);
  char text[sizeof messageText];
  std::snprintf(text, sizeof text, format, error);
  Report(text, ERROR_CAPTION);
}

void IrLink::Report(const char* text, const char* caption) {
  // A failure that comes from the stop itself (the socket cancelled) is nobody's concern.
  if (IrLinkQuit) return;
  {
    std::lock_guard lock(messageTextLock_);
    std::snprintf(messageText, sizeof messageText, "%s", text);
  }
  if (settings_.report)
    settings_.report->ReportAt(text, caption, "the companion display's service at " + ServerAddress.ToString());
}

void IrLink::Notify(LinkStep step, int detail) const {
  if (settings_.onStep) settings_.onStep(step, detail);
}

}  // namespace irlink

// The companion display link: one worker thread that finds the companion's "IRServer" service,
// connects to it and sends it each forward record the user-interface thread queues.
//
// The thread is created suspended and runs from the first StartLink on (the user's first tick of
// "Enable Tessel Interface"). It then loops for good: pause, allocate a socket, look for the
// service up to six times a second apart, connect, send queued records until a send fails, close,
// and start over. Failures of the socket itself and a companion that stays away are reported from
// the link thread (IrLinkSettings::report; the program shows them in message boxes); a box holds
// up only this thread, and the search goes on once it is dismissed.
//
// One record waits at a time (RecordPendingEvent is set while it does): a record queued while
// another waits is dropped, and so is one longer than PENDING_RECORD_SIZE bytes. The waiting
// record goes out once, whole, on the next connection there is.
//
// Stop ends the thread: it wakes every pause and wait of the link and every wait of its socket,
// and joins. A message box the thread has open is released when the App quits (as at the end of
// the program, before the frame is destroyed), or when it is answered.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "irlink/companion_protocol.h"
#include "platform/net/endpoint.h"
#include "platform/net/stream_socket.h"
#include "platform/sys/event.h"
#include "platform/sys/mutex.h"
#include "platform/sys/status.h"
#include "platform/sys/thread.h"

namespace irlink {

// Message box texts and captions.
inline constexpr char ALLOCATE_FAILED_TEXT[] = "Allocating socket failed. Error: %d";
inline constexpr char LOCATE_FAILED_TEXT[] = "Server could not be located, getsockopt failed. Error: %d";
inline constexpr char DEVICE_NOT_FOUND_TEXT[] = "Device Not Found.";
inline constexpr char ERROR_CAPTION[] = "Error";
// The class library's own box is captioned with the application's name.
inline constexpr char APP_NAME_CAPTION[] = "kq3";

// How often the service is looked for before the search gives up and says so.
inline constexpr int PROBE_TRIES = 6;

// The thread's pauses. The defaults are the instrument's; tests shorten them.
struct IrLinkPacing {
  int attemptPauseMs = 500;   // before each connection attempt
  int probePauseMs = 1000;    // after each look for the service
  int recordWaitMs = 1000;    // one wait for a record while connected, before waiting again
};

// Where the link thread is, for whoever follows it (tests wait on these instead of on the clock).
enum class LinkStep {
  Probing,       // about to look for the service; detail: the try, 1 to PROBE_TRIES
  Failed,        // a socket or a look for the service could not be made; detail: the system
                 // error (the box comes next)
  NotFound,      // six looks found nobody (the box comes next)
  Connected,     // the connection is made
  RecordSent,    // a record went out; detail: its length
  Disconnected,  // the connection is closed after a failed send (or at the stop)
};

struct IrLinkSettings {
  // `--companion HOST:PORT`; empty means DEFAULT_COMPANION. Text that is no HOST:PORT names no
  // service, and every search ends in "Device Not Found.".
  std::string companion;
  IrLinkPacing pacing;
  // Called on the link thread at each step; it must not call back into the link. Tests only.
  std::function<void(LinkStep step, int detail)> onStep;
  // Where the link thread tells the user of a failure (it may hold the thread up until answered);
  // null: nobody is told. Outlives the link.
  sys::FailureReport* report = nullptr;
};

class IrLink {
 public:
  // Creates the two events and the link thread, suspended.
  explicit IrLink(IrLinkSettings settings = {});
  // Stops the thread.
  virtual ~IrLink();
  IrLink(const IrLink&) = delete;
  IrLink& operator=(const IrLink&) = delete;

  // Lets the link thread run. The first call starts it; later calls have no effect.
  void StartLink();

  // On the user-interface thread: copies the record into pendingRecord and sets
  // RecordPendingEvent. False, and the record dropped, while another record waits, when it is
  // longer than PENDING_RECORD_SIZE bytes, or when it is empty.
  bool QueueRecord(const std::uint8_t* record, std::uint32_t length);

  // Ends the link thread and waits for it: wakes every wait, closes the socket. The link does
  // nothing afterwards. Safe to call more than once, from any thread but the link's own.
  void Stop();

  // Where the "IRServer" service is looked for.
  const net::Endpoint& Companion() const { return ServerAddress; }
  bool IsConnected() const { return connected_.load(); }
  // Whether a record waits to be sent.
  bool IsRecordPending() const { return RecordPendingEvent.IsSet(); }
  // The text of the latest error box, "" before the first.
  std::string LastMessageText() const;

 private:
  enum class SearchResult { Found, Failed, Stopped };

  unsigned Run();
  // True when the pause ran out, false when the link is stopping.
  bool Pause(int ms);
  SearchResult SearchForCompanion();
  void SendWhileConnected();
  void ShowError(const char* format, int error);
  void Report(const char* text, const char* caption);
  void Notify(LinkStep step, int detail = 0) const;

  const IrLinkSettings settings_;

  std::uint32_t pendingLength = 0;
  std::uint8_t pendingRecord[PENDING_RECORD_SIZE] = {};
  net::StreamSocket socket;
  // The latest error box's text; the link thread writes it, anyone may read it.
  char messageText[100] = {};
  mutable sys::Mutex messageTextLock_;

  sys::Event RecordPendingEvent{sys::ResetMode::Manual};
  sys::Event IdleEvent{sys::ResetMode::Manual};   // never set: the attempts' pause
  sys::Event stopEvent_{sys::ResetMode::Manual};  // set once, by Stop
  std::atomic<bool> IrLinkQuit{false};
  net::Endpoint ServerAddress;  // where the companion's SERVICE_NAME listens
  std::atomic<bool> connected_{false};
  sys::Thread irLinkThread_;
};

// The process-wide link, made by the main frame at start-up; null until then.
extern IrLink* g_pIrLink;

}  // namespace irlink

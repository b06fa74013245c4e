// The one data-model object: everything decoded from the receiver board, the user's switches, the
// authorization lists, the marker number and the frame decoder's state.
//
// The receive thread writes the measurements (through DispatchFrame and the 802.11 parsers); the
// screens read them while painting and write the switches, the marker number and the channel-change
// request. Scalars shared by the two threads are atomics: a screen may see a counter one message
// old, never a torn one. Larger blocks have locks:
// - the channel and band sweeps their own mutexes (ReadChannelSweep, ReadBandSweep copy out);
// - the forward record and the strongest access point g_forwardLock (CopyForward, WithForwardRecord);
// - the board's texts and rate-counter bytes a small lock of their own (the Get... copies);
// - the access point table, the authorization lists, the selected access point's statistics, the
//   captures and the other 802.11 decoding state the table's lock (see ap_table.h): the parsers
//   hold it for a whole capture, and the accessors below demand a TableGuard to reach them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "air/band_sweep.h"
#include "air/channel_plan.h"
#include "gps/gps_state.h"
#include "model/ap_table.h"
#include "model/app_messages.h"
#include "model/board_commands.h"
#include "model/byte_reader.h"
#include "model/capture_layout.h"
#include "model/mac_list.h"
#include "model/selected_ap.h"
#include "platform/sys/mutex.h"

namespace model {

inline constexpr size_t FORWARD_RECORD_SIZE = 8192;
inline constexpr size_t CHANNEL_SWEEP_BYTES = 130;  // u8 channel, one unread byte, 64 i16 samples
inline constexpr size_t CHANNEL_SWEEP_SAMPLES = 64;
inline constexpr size_t BAND_SWEEP_BYTES = 546;     // 273 i16 samples
inline constexpr size_t BAND_SWEEP_SAMPLES = air::BAND_SWEEP_SAMPLES;
inline constexpr size_t RATE_COUNTER_BYTES = 16;    // four u32 counters
inline constexpr size_t BOARD_TEXT_SIZE = 32;       // serial number and firmware version
using air::CHANNEL_SLOTS;  // arrays indexed by channel 1..14; 0 is unused
inline constexpr int16_t STRONGEST_FLOOR_DBM = -120;

inline constexpr char INITIAL_SERIAL_NUMBER[] = "XXXXXX";
inline constexpr char INITIAL_FIRMWARE_VERSION[] = "0.00";

struct ChannelSpectrum {
  uint8_t channel = 0;
  int16_t samples[CHANNEL_SWEEP_SAMPLES] = {};
};

struct BandSpectrum {
  int16_t samples[BAND_SWEEP_SAMPLES] = {};
};

// The record for the external display and the strongest access point it names, as one copy.
struct ForwardRecordCopy {
  std::vector<uint8_t> bytes;  // forwardLength bytes
  int16_t strongestRssi = STRONGEST_FLOOR_DBM;
  std::string strongestMac;
  std::string strongestSsid;
};

class ReceiverState {
 public:
  // mainWindow receives the application messages; apTable is the table the parsers fill (the
  // process's g_apTable unless a test brings its own). Also creates the GPS state into g_pGps.
  explicit ReceiverState(AppMessageTarget* mainWindow, ApTable* apTable = &g_apTable);
  ReceiverState(const ReceiverState&) = delete;
  ReceiverState& operator=(const ReceiverState&) = delete;

  // Board commands (host messages). Each returns what the board link's Transmit returns: 0 when the
  // message was queued, -1 when it was not (no link, message too long, queue full).
  virtual int RequestSerialNumber();
  virtual int RequestFirmwareVersion();
  virtual ~ReceiverState();
  // Frames one host message and hands it to the board link of Commands(). Tests override it to see
  // the messages.
  virtual int SendToBoard(uint8_t type, const uint8_t* data, uint16_t length);
  BoardCommands& Commands() { return commands_; }

  [[nodiscard]] int SetBoardMode(uint8_t mode);
  int SendChannel(uint8_t channel);
  int SendHandshakeDone(uint8_t value);
  // The screens' channel change: the channel goes to the board when it next sends message type 3,
  // after the mode has been set. A channel outside 1..14 is refused (-1, nothing sent).
  [[nodiscard]] int RequestChannelChange(uint8_t channel, uint8_t mode);

  // The board's device failed: what the screens show is what was heard until then.
  void BoardLost();
  // A board is on the port again, perhaps another one, knowing nothing of this run: it is asked who
  // it is, as at start-up (the dispatcher goes on with the handshake from its answer), and set to
  // the mode, and where the mode needs one the channel, of the screen on show.
  void BoardBack();

  uint16_t GetDecoderState() const { return decoderState; }
  void SetDecoderState(uint16_t state) { decoderState = state; }

  // Copy the text into a caller buffer of at least BOARD_TEXT_SIZE bytes.
  void GetFirmwareVersion(char* out) const;
  void GetSerialNumber(char* out) const;
  // Stored by the dispatcher; cut to 31 characters.
  void SetFirmwareVersion(const ByteReader& text);
  void SetSerialNumber(const ByteReader& text);
  void SetRateCounterBytes(const uint8_t (&bytes)[RATE_COUNTER_BYTES]);
  void GetRateCounterBytes(uint8_t (&out)[RATE_COUNTER_BYTES]) const;

  // Authorization lists, each under the table lock. Results as MacList's.
  bool IsAuthorized(const char* macText) const;
  bool IsUnauthorized(const char* macText) const;
  int AddAuthorized(const char* text);
  int AddUnauthorized(const char* text);
  int RemoveAuthorized(uint32_t index);
  int RemoveUnauthorized(uint32_t index);
  void ClearAuthorized();
  void ClearUnauthorized();
  // A screen's walk over a list: hold the guard for as long as the reference is used.
  const MacList& AuthList(const TableGuard&) const { return authList_; }
  const MacList& UnauthList(const TableGuard&) const { return unauthList_; }
  MacList& AuthList(const TableGuard&) { return authList_; }
  MacList& UnauthList(const TableGuard&) { return unauthList_; }

  // The selected access point. ResetSelectedAp clears its block and windows; SelectAp does that and
  // names the new one (the station list's pick).
  void ResetSelectedAp();
  void SelectAp(const char* macText, const char* ssid);
  SelectedAp CopySelectedAp() const;
  SelectedApTracking& Tracking(const TableGuard&) { return tracking_; }
  const SelectedApTracking& Tracking(const TableGuard&) const { return tracking_; }

  // The 802.11 decoding state the parsers keep between captures.
  BeaconCapture& Beacon(const TableGuard&) { return beaconCapture_; }
  StationCapture& Station(const TableGuard&) { return stationCapture_; }
  const BeaconCapture& Beacon(const TableGuard&) const { return beaconCapture_; }
  const StationCapture& Station(const TableGuard&) const { return stationCapture_; }
  char (&BeaconSsid(const TableGuard&))[64] { return beaconSsid_; }
  const char (&BeaconSsid(const TableGuard&) const)[64] { return beaconSsid_; }
  char (&UnauthorizedMac(const TableGuard&))[16] { return unauthorizedMac_; }
  // The alarm handler's copy of the latest unauthorized address (16 bytes).
  void GetUnauthorizedMac(char* out) const;

  // The sweeps, copied under their locks.
  void StoreChannelSweep(const ByteReader& payload);
  void StoreBandSweep(const ByteReader& payload);
  ChannelSpectrum ReadChannelSweep() const;
  BandSpectrum ReadBandSweep() const;

  // Builds the record for the external display from a GPS message; false (and no record) when it
  // would not fit the forward record. Takes g_forwardLock.
  bool BuildForwardRecord(uint8_t type, const uint8_t* payload, uint16_t length);
  // The WM_APP_FORWARD handler's copy: up to capacity bytes, under g_forwardLock. Returns the
  // record's length, or 0 when it is longer than capacity.
  uint32_t CopyForwardRecord(uint8_t* out, uint32_t capacity) const;
  // The record and the strongest access point, copied under g_forwardLock.
  ForwardRecordCopy CopyForward() const;
  // Hands the record (its bytes and length) to use while g_forwardLock is held, so the receive
  // thread cannot rebuild it halfway through; returns what use returns.
  bool WithForwardRecord(const std::function<bool(const uint8_t* record, uint32_t length)>& use) const;

  ApTable& Table() const { return *apTable_; }
  AppMessageTarget* MainWindow() const { return mainWindow; }
  void Post(uint32_t message) const {
    if (mainWindow) mainWindow->PostAppMessage(message);
  }

  // Fields, in the record's order. Scalars shared across threads are atomics (see above).
  // The fields under a lock (the forward record, the strongest access point, the sweeps) are
  // private below and reached only through the copies above.
  std::atomic<uint8_t> boardMode{0};
  std::atomic<uint8_t> tunedChannel{1};
  std::atomic<uint8_t> previousChannel{1};
  std::atomic<uint8_t> dsChannel{0};
  std::atomic<uint8_t> batteryWarned{0};
  std::atomic<uint8_t> logEnabled{0};
  std::atomic<uint8_t> securityEnabled{0};
  std::atomic<uint8_t> allStationMode{0};
  std::atomic<uint8_t> tesselEnabled{0};
  std::atomic<uint8_t> stampPending{0};
  std::atomic<uint32_t> totalFrames{0};
  std::atomic<uint32_t> beaconFrames{0};
  std::atomic<uint32_t> dataFrames{0};
  std::atomic<uint32_t> controlFrames{0};
  std::atomic<uint32_t> managementFrames{0};
  std::atomic<uint32_t> reservedFrames{0};
  std::atomic<uint32_t> authFrames{0};
  std::atomic<uint32_t> deauthFrames{0};
  std::atomic<uint32_t> channelFrames[CHANNEL_SLOTS] = {};
  std::atomic<uint32_t> channelFramesSum{0};
  std::atomic<uint32_t> airtime[RATE_COUNT][CHANNEL_SLOTS] = {};
  AppMessageTarget* mainWindow = nullptr;
  std::atomic<uint8_t> selectedApUpdated{0};
  std::atomic<uint8_t> channelChangePending{0};
  std::atomic<uint8_t> requestedChannel{1};
  std::atomic<int16_t> markerNumber{0};
  std::atomic<uint16_t> decoderState{0};  // written by the receive thread alone
  // Whether the board's port is open and in use: set at start-up, cleared when the board goes,
  // set again once it is back and has been asked who it is. Written by the receive thread after
  // start-up.
  std::atomic<bool> boardConnected{false};

 private:
  BoardCommands commands_;
  uint8_t forwardRecord_[FORWARD_RECORD_SIZE] = {};  // under g_forwardLock
  uint32_t forwardLength_ = 0;                       // under g_forwardLock
  int16_t strongestRssi_ = STRONGEST_FLOOR_DBM;      // under g_forwardLock
  char strongestMac_[64] = {};                       // under g_forwardLock
  char strongestSsid_[512] = {};                     // under g_forwardLock
  mutable sys::Mutex channelSweepLock_;
  uint8_t channelSweep_[CHANNEL_SWEEP_BYTES] = {};  // under channelSweepLock_
  mutable sys::Mutex bandSweepLock_;
  uint8_t bandSweep_[BAND_SWEEP_BYTES] = {};  // under bandSweepLock_

  ApTable* apTable_;
  MacList authList_;
  MacList unauthList_;
  BeaconCapture beaconCapture_;
  StationCapture stationCapture_;
  SelectedApTracking tracking_;
  char beaconSsid_[64] = {};
  char unauthorizedMac_[16] = {};
  mutable sys::Mutex boardTextLock_;  // serialNumber_, firmwareVersion_, rateCounterBytes_
  uint8_t rateCounterBytes_[RATE_COUNTER_BYTES] = {};
  char serialNumber_[BOARD_TEXT_SIZE] = {};
  char firmwareVersion_[BOARD_TEXT_SIZE] = {};
  std::unique_ptr<gps::GpsState> gps_;
};

// The process-wide receiver state, set while the main frame is created.
extern ReceiverState* g_pReceiverState;
// Guards forwardRecord, forwardLength and the strongest-AP fields of the receiver state.
extern sys::Mutex g_forwardLock;

}  // namespace model

// The one data-model object: everything decoded from the receiver board, the user's switches, the
// authorization lists, the marker number and the frame decoder's state.
//
// Its fields are split by who writes them: the measurements (Measured(), written by the receive
// thread through the dispatcher and the 802.11 parsers, read by the screens while painting), the
// user's switches and marker number (Switches(), written by the screens), and where the link to
// the board stands (Link(): the mode, the channel-change request, the decoder's state). Scalars
// shared by the two threads are atomics: a screen may see a counter one message old, never a torn
// one. Larger blocks are private, behind locks and reached through copies:
// - the channel and band sweeps their own mutexes (ReadChannelSweep, ReadBandSweep copy out);
// - the forward record and the strongest access point the forward lock (CopyForward, WithForwardRecord);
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

#include "model/ap_table.h"
#include "model/app_messages.h"
#include "model/board_commands.h"
#include "model/byte_reader.h"
#include "model/capture_layout.h"
#include "model/mac_list.h"
#include "model/rate_index.h"
#include "model/selected_ap.h"
#include "platform/sys/mutex.h"

namespace model {

inline constexpr size_t FORWARD_RECORD_SIZE = 8192;
inline constexpr size_t CHANNEL_SWEEP_BYTES = 130;  // u8 channel, one unread byte, 64 i16 samples
inline constexpr size_t CHANNEL_SWEEP_SAMPLES = 64;
inline constexpr size_t BAND_SWEEP_BYTES = 546;     // 273 i16 samples
inline constexpr size_t BAND_SWEEP_SAMPLES = 273;
inline constexpr size_t RATE_COUNTER_BYTES = 16;    // four u32 counters
inline constexpr size_t BOARD_TEXT_SIZE = 32;       // serial number and firmware version
inline constexpr int CHANNEL_SLOTS = 15;            // indexed by channel 1..14; 0 is unused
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

// What the board measured: written by the receive thread alone (the dispatcher and the 802.11
// parsers), read by the screens while they paint.
struct Measurements {
  std::atomic<uint8_t> tunedChannel{1};     // the channel (1..14) the board last reported
  std::atomic<uint8_t> previousChannel{1};  // tunedChannel before the last report
  std::atomic<uint8_t> dsChannel{0};        // the DS channel of the last parsed beacon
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
};

// The user's switches on the options screen and the marker number: written on the
// user-interface thread, read by the receive thread. All start off at each start-up.
struct UserSwitches {
  std::atomic<uint8_t> logEnabled{0};
  std::atomic<uint8_t> securityEnabled{0};
  std::atomic<uint8_t> allStationMode{0};
  std::atomic<uint8_t> tesselEnabled{0};
  std::atomic<int16_t> markerNumber{0};
};

// Where the conversation with the board stands: the mode last set, the channel change waiting
// for the board's next mode message, whether a board is there, and the receive thread's own
// progress (the frame decoder's state, the pending time stamp, the one low-battery warning).
struct BoardLinkState {
  std::atomic<uint8_t> boardMode{0};
  std::atomic<uint8_t> channelChangePending{0};
  std::atomic<uint8_t> requestedChannel{1};
  // Whether the board's port is open and in use: set at start-up, cleared when the board goes,
  // set again once it is back and has been asked who it is. Written by the receive thread after
  // start-up.
  std::atomic<bool> boardConnected{false};
  std::atomic<uint8_t> batteryWarned{0};
  std::atomic<uint8_t> stampPending{0};
  std::atomic<uint16_t> decoderState{0};  // written by the receive thread alone
};

// What the screens read of the receiver state: the measurements and switches as they stand
// (single values, read whole), and copies of the blocks, each consistent in itself. Taking the
// selected access point's update mark clears it, so that is the one change a reader makes.
class ReceiverReadings {
 public:
  virtual ~ReceiverReadings() = default;
  virtual const Measurements& Measured() const = 0;
  virtual const UserSwitches& Switches() const = 0;
  virtual const BoardLinkState& Link() const = 0;
  virtual BandSpectrum ReadBandSweep() const = 0;
  virtual ChannelSpectrum ReadChannelSweep() const = 0;
  // Into a caller buffer of at least BOARD_TEXT_SIZE bytes.
  virtual void GetFirmwareVersion(char* out) const = 0;
  virtual void GetSerialNumber(char* out) const = 0;
  // The latest unauthorized address, into 16 bytes.
  virtual void GetUnauthorizedMac(char* out) const = 0;
  virtual SelectedAp CopySelectedAp() const = 0;
  virtual bool TakeSelectedApUpdate() = 0;
  // The table and the lists, read while a TableGuard of the table is held.
  virtual ApTable& Table() const = 0;
  virtual const MacList& AuthList(const TableGuard&) const = 0;
  virtual const MacList& UnauthList(const TableGuard&) const = 0;
};

// What the screens change in the receiver state: the user's switches and marker number, the
// authorization lists, the table's records (a new channel empties it), the selected access point,
// and the board's mode and channel.
class ReceiverRequests {
 public:
  virtual ~ReceiverRequests() = default;
  virtual UserSwitches& Switches() = 0;
  [[nodiscard]] virtual int SetBoardMode(uint8_t mode) = 0;
  [[nodiscard]] virtual int RequestChannelChange(uint8_t channel, uint8_t mode) = 0;
  virtual void SelectAp(const char* macText, const char* ssid) = 0;
  virtual int AddAuthorized(const char* text) = 0;
  virtual int RemoveAuthorized(uint32_t index) = 0;
  virtual int RemoveUnauthorized(uint32_t index) = 0;
  virtual void ClearAuthorized() = 0;
  virtual void ClearUnauthorized() = 0;
  virtual ApTable& Table() const = 0;
  virtual MacList& AuthList(const TableGuard&) = 0;
  virtual MacList& UnauthList(const TableGuard&) = 0;
};

class ReceiverState : public ReceiverReadings, public ReceiverRequests {
 public:
  // mainWindow receives the application messages; apTable is the table the parsers fill, which
  // must outlive the state (without one, the state keeps a table of its own).
  explicit ReceiverState(AppMessageTarget* mainWindow, ApTable* apTable = nullptr);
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

  [[nodiscard]] int SetBoardMode(uint8_t mode) override;
  int SendChannel(uint8_t channel);
  int SendHandshakeDone(uint8_t value);
  // The screens' channel change: the channel goes to the board when it next sends message type 3,
  // after the mode has been set. A channel outside 1..14 is refused (-1, nothing sent).
  [[nodiscard]] int RequestChannelChange(uint8_t channel, uint8_t mode) override;

  // The board's device failed: what the screens show is what was heard until then.
  void BoardLost();
  // A board is on the port again, perhaps another one, knowing nothing of this run: it is asked who
  // it is, as at start-up (the dispatcher goes on with the handshake from its answer), and set to
  // the mode, and where the mode needs one the channel, of the screen on show.
  void BoardBack();

  uint16_t GetDecoderState() const { return link_.decoderState; }
  void SetDecoderState(uint16_t state) { link_.decoderState = state; }

  // Copy the text into a caller buffer of at least BOARD_TEXT_SIZE bytes.
  void GetFirmwareVersion(char* out) const override;
  void GetSerialNumber(char* out) const override;
  // Stored by the dispatcher; cut to 31 characters.
  void SetFirmwareVersion(const ByteReader& text);
  void SetSerialNumber(const ByteReader& text);
  void SetRateCounterBytes(const uint8_t (&bytes)[RATE_COUNTER_BYTES]);
  void GetRateCounterBytes(uint8_t (&out)[RATE_COUNTER_BYTES]) const;

  // Authorization lists, each under the table lock. Results as MacList's.
  bool IsAuthorized(const char* macText) const;
  bool IsUnauthorized(const char* macText) const;
  int AddAuthorized(const char* text) override;
  int AddUnauthorized(const char* text);
  int RemoveAuthorized(uint32_t index) override;
  int RemoveUnauthorized(uint32_t index) override;
  void ClearAuthorized() override;
  void ClearUnauthorized() override;
  // A screen's walk over a list: hold the guard for as long as the reference is used.
  const MacList& AuthList(const TableGuard&) const override { return authList_; }
  const MacList& UnauthList(const TableGuard&) const override { return unauthList_; }
  MacList& AuthList(const TableGuard&) override { return authList_; }
  MacList& UnauthList(const TableGuard&) override { return unauthList_; }

  // The selected access point. ResetSelectedAp clears its block and windows; SelectAp does that and
  // names the new one (the station list's pick).
  void ResetSelectedAp();
  void SelectAp(const char* macText, const char* ssid) override;
  SelectedAp CopySelectedAp() const override;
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
  void GetUnauthorizedMac(char* out) const override;

  // The sweeps, copied under their locks.
  void StoreChannelSweep(const ByteReader& payload);
  void StoreBandSweep(const ByteReader& payload);
  ChannelSpectrum ReadChannelSweep() const override;
  BandSpectrum ReadBandSweep() const override;

  // Builds the record for the external display from a GPS message; false (and no record) when it
  // would not fit the forward record. Takes the forward lock.
  bool BuildForwardRecord(uint8_t type, const uint8_t* payload, uint16_t length);
  // The WM_APP_FORWARD handler's copy: up to capacity bytes, under the forward lock. Returns the
  // record's length, or 0 when it is longer than capacity.
  uint32_t CopyForwardRecord(uint8_t* out, uint32_t capacity) const;
  // The record and the strongest access point, copied under the forward lock.
  ForwardRecordCopy CopyForward() const;
  // Hands the record (its bytes and length) to use while the forward lock is held, so the receive
  // thread cannot rebuild it halfway through; returns what use returns.
  bool WithForwardRecord(const std::function<bool(const uint8_t* record, uint32_t length)>& use) const;

  ApTable& Table() const override { return *apTable_; }
  AppMessageTarget* MainWindow() const { return mainWindow_; }
  // Another receiver of the application messages; only before the receive thread runs.
  void SetMainWindow(AppMessageTarget* window) { mainWindow_ = window; }
  void Post(uint32_t message) const {
    if (mainWindow_) mainWindow_->PostAppMessage(message);
  }

  // The record's fields, by who writes them and who reads them (see above).
  Measurements& Measured() { return measured_; }
  const Measurements& Measured() const override { return measured_; }
  UserSwitches& Switches() override { return switches_; }
  const UserSwitches& Switches() const override { return switches_; }
  BoardLinkState& Link() { return link_; }
  const BoardLinkState& Link() const override { return link_; }

  // New data for the selected access point arrived (the parsers mark it; the screens that show
  // the access point take the mark, clearing it in the same step so none is lost).
  void MarkSelectedApUpdated() { selectedApUpdated_ = 1; }
  bool TakeSelectedApUpdate() override { return selectedApUpdated_.exchange(0) != 0; }
  bool SelectedApUpdated() const { return selectedApUpdated_.load() != 0; }

 private:
  AppMessageTarget* mainWindow_ = nullptr;
  Measurements measured_;
  UserSwitches switches_;
  BoardLinkState link_;
  std::atomic<uint8_t> selectedApUpdated_{0};
  BoardCommands commands_;
  // Guards the forward record, its length and the strongest access point.
  mutable sys::Mutex forwardLock_;
  uint8_t forwardRecord_[FORWARD_RECORD_SIZE] = {};  // under forwardLock_
  uint32_t forwardLength_ = 0;                       // under forwardLock_
  int16_t strongestRssi_ = STRONGEST_FLOOR_DBM;      // under forwardLock_
  char strongestMac_[64] = {};                       // under forwardLock_
  char strongestSsid_[512] = {};                     // under forwardLock_
  mutable sys::Mutex channelSweepLock_;
  uint8_t channelSweep_[CHANNEL_SWEEP_BYTES] = {};  // under channelSweepLock_
  mutable sys::Mutex bandSweepLock_;
  uint8_t bandSweep_[BAND_SWEEP_BYTES] = {};  // under bandSweepLock_

  std::unique_ptr<ApTable> ownTable_;  // only when no table was given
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
};

}  // namespace model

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
#include "model/receiver_access.h"
#include "model/selected_ap.h"
#include "platform/sys/mutex.h"

namespace model {

inline constexpr size_t FORWARD_RECORD_SIZE = 8192;
inline constexpr int16_t STRONGEST_FLOOR_DBM = -120;

// The record for the external display and the strongest access point it names, as one copy.
struct ForwardRecordCopy {
  std::vector<uint8_t> bytes;  // forwardLength bytes
  int16_t strongestRssi = STRONGEST_FLOOR_DBM;
  std::string strongestMac;
  std::string strongestSsid;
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

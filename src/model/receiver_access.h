// The receiver state as the screens see it: what they read (ReceiverReadings) and what they change
// (ReceiverRequests), with the records those hand out. The receiver state (model/receiver_state.h)
// is both; the screens are handed it as the two (ui/screen_collaborators.h) and include only this.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "air/band_sweep.h"
#include "air/channel_plan.h"
#include "model/ap_table.h"
#include "model/mac_list.h"
#include "model/rate_index.h"
#include "model/selected_ap.h"

namespace model {

inline constexpr size_t CHANNEL_SWEEP_BYTES = 130;  // u8 channel, one unread byte, 64 i16 samples
inline constexpr size_t CHANNEL_SWEEP_SAMPLES = 64;
inline constexpr size_t BAND_SWEEP_BYTES = 546;     // 273 i16 samples
inline constexpr size_t BAND_SWEEP_SAMPLES = air::BAND_SWEEP_SAMPLES;
inline constexpr size_t RATE_COUNTER_BYTES = 16;    // four u32 counters
inline constexpr size_t BOARD_TEXT_SIZE = 32;       // serial number and firmware version
using air::CHANNEL_SLOTS;  // arrays indexed by channel 1..14; 0 is unused

inline constexpr char INITIAL_SERIAL_NUMBER[] = "XXXXXX";
inline constexpr char INITIAL_FIRMWARE_VERSION[] = "0.00";

struct ChannelSpectrum {
  uint8_t channel = 0;
  int16_t samples[CHANNEL_SWEEP_SAMPLES] = {};
};

struct BandSpectrum {
  int16_t samples[BAND_SWEEP_SAMPLES] = {};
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

}  // namespace model

/*
 * Turns each board message into changes of the shared ReceiverState. Dispatch wraps type and
 * payload in a Message, drops it on a bad checksum, then logs it, builds the forward record for
 * GPS reports and hands it to ActOnMessage, whose switch picks the handler. Captures go on to the
 * beacon and station parsers, which work on the same Measured() values as the handlers here.
 * Per-channel counts and airtime rows are kept only while the tuned channel is a valid one.
 */
#include "model/dispatcher.h"

#include <atomic>

#include "gps/gps_state.h"
#include "model/ap_table.h"
#include "model/board_mode.h"
#include "model/busy_flag.h"
#include "model/capture_layout.h"
#include "model/frame_parsers.h"
#include "platform/sys/clock.h"
#include "record/capture_log.h"
#include "record/time_stamp.h"

namespace model {
namespace {

// Both flags belong to the process, not to one Dispatcher, so the dispatchers of DispatchFrame and
// DispatchingSink exclude each other. A message that finds this one set is dropped, not queued.
std::atomic<bool> g_dispatcherBusy{false};
std::atomic<bool> g_rateCountersBusy{false};

// 802.11 frame types and the management subtypes counted on their own.
constexpr uint8_t FRAME_TYPE_MANAGEMENT = 0;
constexpr uint8_t FRAME_TYPE_CONTROL = 1;
constexpr uint8_t FRAME_TYPE_DATA = 2;
constexpr uint8_t SUBTYPE_BEACON = 8;
constexpr uint8_t SUBTYPE_AUTHENTICATION = 11;
constexpr uint8_t SUBTYPE_DEAUTHENTICATION = 12;

// One received message: its bytes for the handlers that copy, a reader for those that read.
struct Message {
  uint8_t type;
  const uint8_t* payload;
  uint16_t length;
  ByteReader bytes;
};

// The payload without its checksum byte: a board text ends at its zero byte, or at the latest here.
ByteReader WithoutChecksum(const Message& m) {
  return m.bytes.Size() > 0 ? m.bytes.Sub(0, m.bytes.Size() - 1) : ByteReader();
}

// XORs the type with every payload byte, the trailing checksum included; a good message comes out
// as 0. For type 6 with payload 01 07: 6 ^ 1 = 7, then 7 ^ 7 = 0.
bool ChecksumIsGood(const Message& m) {
  uint8_t x = m.type;
  for (size_t i = 0; i < m.bytes.Size(); ++i) x = static_cast<uint8_t>(x ^ m.bytes.U8(i));
  return x == 0;
}

void LogMessage(ReceiverState& state, const DispatcherCollaborators& with, const Message& m) {
  record::CaptureLog* log = with.captureLog;
  if (log == nullptr) return;
  // Reading and clearing in one step writes one stamp per set flag, ahead of the message it dates.
  // Dispatch sets the flag again after each message that passes the checksum.
  if (state.Link().stampPending.exchange(0) != 0) {
    uint8_t stamp[record::TIME_STAMP_BYTES];
    const sys::SystemTime now = with.clock ? with.clock->LocalTime() : sys::SystemTime{};
    record::MakeTimeStamp(now, state.Switches().markerNumber, stamp);
    log->AppendRecord(record::TIME_STAMP_RECORD, stamp, record::TIME_STAMP_BYTES);
  }
  if (m.length > 0) log->AppendRecord(m.type, m.payload, m.length);
  if (log->BufferedBytes() > record::FLUSH_THRESHOLD) state.Post(WM_APP_FLUSH_LOG);
}

// The sum grows even when the tuned channel is outside the plan, so it can exceed the total of the
// per-channel counts; the check keeps the array index in range.
void CountOnTunedChannel(ReceiverState& state) {
  const uint8_t channel = state.Measured().tunedChannel;
  if (IsChannel(channel)) ++state.Measured().channelFrames[channel];
  ++state.Measured().channelFramesSum;
}

// Capture messages of types 6 and 18: counted by 802.11 frame class, beacons and data parsed.
void CountCapture(ReceiverState& state, const Message& m) {
  const uint8_t frameControl = m.bytes.U8(CAPTURE_FRAME_CONTROL);
  // Bits 2-3 hold the type and bits 4-7 the subtype: 0x80 gives type 0, subtype 8, a beacon; 0x08
  // gives type 2, a data frame.
  const auto frameType = static_cast<uint8_t>((frameControl >> 2) & 3);
  const auto subtype = static_cast<uint8_t>(frameControl >> 4);
  CountOnTunedChannel(state);
  switch (frameType) {
    case FRAME_TYPE_MANAGEMENT:
      ++state.Measured().managementFrames;
      if (subtype == SUBTYPE_BEACON) {
        ++state.Measured().beaconFrames;
        ParseBeaconCapture(state, m.payload, m.length);
      } else if (subtype == SUBTYPE_AUTHENTICATION) {
        ++state.Measured().authFrames;
      } else if (subtype == SUBTYPE_DEAUTHENTICATION) {
        ++state.Measured().deauthFrames;
      }
      break;
    case FRAME_TYPE_CONTROL:
      ++state.Measured().controlFrames;
      break;
    case FRAME_TYPE_DATA:
      ++state.Measured().dataFrames;
      ParseStationCapture(state, m.payload, m.length);
      break;
    default:
      ++state.Measured().reservedFrames;
      break;
  }
}

// An invalid channel changes nothing here. For a valid one the old channel is saved before it is
// overwritten, and the table ages one tick even when the report names the same channel again.
void ReportChannel(ReceiverState& state, const Message& m) {
  const uint8_t channel = m.bytes.U8(0);
  if (!IsChannel(channel)) return;
  Measurements& measured = state.Measured();
  measured.previousChannel = measured.tunedChannel.load();
  measured.tunedChannel = channel;
  state.Table().AgeTick();
}

// The board's counters overwrite rows 0..3 of the tuned channel; row 4 stays the parsers' own.
void StoreRateCounters(ReceiverState& state, const Message& m) {
  BusyScope busy(g_rateCountersBusy);
  if (!busy.Entered()) return;
  uint8_t bytes[RATE_COUNTER_BYTES];
  m.bytes.CopyOut(0, bytes, RATE_COUNTER_BYTES);
  state.SetRateCounterBytes(bytes);
  const uint8_t channel = state.Measured().tunedChannel;
  if (!IsChannel(channel)) return;
  const ByteReader counters(bytes, RATE_COUNTER_BYTES);
  for (int row = 0; row < MEASURED_RATE_COUNT; ++row) {
    // Row r is the little-endian 32-bit value at byte 4 * r, so row 2 reads bytes 8 to 11. It is
    // assigned, not added, and replaces whatever had been added to that row for this channel.
    state.Measured().airtime[row][channel] = counters.U32Le(4 * static_cast<size_t>(row));
  }
}

void WarnLowBattery(ReceiverState& state) {
  if (state.Link().batteryWarned) return;
  // Set first: the box holds this thread, and the warning must not come twice in one run.
  state.Link().batteryWarned = 1;
  if (AppMessageTarget* window = state.MainWindow()) window->ShowWarning(LOW_BATTERY_TEXT, LOW_BATTERY_CAPTION);
}

// Acts on the message by type. Returns whether the type is one that repaints.
bool ActOnMessage(ReceiverState& state, const DispatcherCollaborators& with, const Message& m) {
  switch (m.type) {
    case BOARD_FIRMWARE_VERSION:
      state.SetFirmwareVersion(WithoutChecksum(m));
      // The replies form a chain: the version triggers the request for the serial number, whose
      // arrival triggers the handshake's end.
      state.RequestSerialNumber();
      return true;
    case BOARD_SERIAL_NUMBER:
      state.SetSerialNumber(WithoutChecksum(m));
      state.SendHandshakeDone(1);
      return true;
    case BOARD_MODE_ACK:
      // A pending channel change waits for the board to acknowledge the mode, and is then sent
      // once.
      if (state.Link().channelChangePending) {
        state.SendChannel(state.Link().requestedChannel);
        state.Link().channelChangePending = 0;
      }
      return true;
    case BOARD_CHANNEL:
    case BOARD_CHANNEL_ALT:
      ReportChannel(state, m);
      return true;
    case BOARD_CHANNEL_SWEEP:
      state.StoreChannelSweep(m.bytes);
      return true;
    case BOARD_CAPTURE:
    case BOARD_CAPTURE_ALT:
      CountCapture(state, m);
      return true;
    case BOARD_GPS:
      if (with.gps) with.gps->Decode(m.payload, m.length);
      return true;
    case BOARD_BEACON:
    case BOARD_BEACON_ALT:
      // These types are parsed as beacons without a look at the frame control byte. They raise
      // beaconFrames but not managementFrames, so totalFrames does not include them.
      ParseBeaconCapture(state, m.payload, m.length);
      CountOnTunedChannel(state);
      ++state.Measured().beaconFrames;
      return true;
    case BOARD_LOW_BATTERY:
      // The payload is read as rate counters too, which are stored only once the warning call has
      // returned.
      WarnLowBattery(state);
      StoreRateCounters(state, m);
      return true;
    case BOARD_BAND_SWEEP:
      state.StoreBandSweep(m.bytes);
      return true;
    case BOARD_RATE_COUNTERS:
      StoreRateCounters(state, m);
      return true;
    default:
      return false;
  }
}

}  // namespace

void Dispatcher::Dispatch(uint8_t type, const uint8_t* payload, uint16_t length) {
  ReceiverState& state = state_;
  BusyScope busy(g_dispatcherBusy);
  if (!busy.Entered()) return;
  const Message m{type, payload, length, ByteReader(payload, length)};
  if (!ChecksumIsGood(m)) return;

  if (state.Switches().logEnabled) LogMessage(state, collaborators_, m);
  if (state.Switches().tesselEnabled && type == BOARD_GPS) {
    if (state.BuildForwardRecord(type, payload, length)) state.Post(WM_APP_FORWARD);
  }
  state.Link().stampPending = 1;

  const bool refresh = ActOnMessage(state, collaborators_, m);
  Measurements& measured = state.Measured();
  measured.totalFrames = measured.managementFrames + measured.controlFrames + measured.dataFrames +
                         measured.reservedFrames + measured.authFrames + measured.deauthFrames;
  if (refresh) state.Post(WM_APP_REFRESH);
}

void DispatchFrame(ReceiverState* state, uint8_t type, const uint8_t* payload, uint16_t length,
                   const DispatcherCollaborators& collaborators) {
  if (state == nullptr) return;
  Dispatcher(*state, collaborators).Dispatch(type, payload, length);
}

}  // namespace model

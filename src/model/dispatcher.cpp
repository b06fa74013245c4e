#include "model/dispatcher.h"

#include <atomic>

#include "gps/gps_state.h"
#include "link/extended_messages.h"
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

bool ChecksumIsGood(const Message& m) {
  uint8_t x = m.type;
  for (size_t i = 0; i < m.bytes.Size(); ++i) x = static_cast<uint8_t>(x ^ m.bytes.U8(i));
  return x == 0;
}

void LogMessage(ReceiverState& state, const DispatcherCollaborators& with, const Message& m) {
  record::CaptureLog* log = with.captureLog;
  if (log == nullptr) return;
  if (state.Link().stampPending.exchange(0) != 0) {
    uint8_t stamp[record::TIME_STAMP_BYTES];
    const sys::SystemTime now = with.clock ? with.clock->LocalTime() : sys::SystemTime{};
    record::MakeTimeStamp(now, state.Switches().markerNumber, stamp);
    log->AppendRecord(record::TIME_STAMP_RECORD, stamp, record::TIME_STAMP_BYTES);
  }
  if (m.length > 0) log->AppendRecord(m.type, m.payload, m.length);
  if (log->BufferedBytes() > record::FLUSH_THRESHOLD) state.Post(WM_APP_FLUSH_LOG);
}

void CountOnTunedChannel(ReceiverState& state) {
  const uint8_t channel = state.Measured().tunedChannel;
  if (IsChannel(channel)) ++state.Measured().channelFrames[channel];
  ++state.Measured().channelFramesSum;
}

// Capture messages of types 6 and 18, and the capture inside the extension's: counted by 802.11
// frame class, beacons and data parsed.
void CountCapture(ReceiverState& state, const Message& m, const HeardAir* air = nullptr) {
  const uint8_t frameControl = m.bytes.U8(CAPTURE_FRAME_CONTROL);
  const auto frameType = static_cast<uint8_t>((frameControl >> 2) & 3);
  const auto subtype = static_cast<uint8_t>(frameControl >> 4);
  CountOnTunedChannel(state);
  switch (frameType) {
    case FRAME_TYPE_MANAGEMENT:
      ++state.Measured().managementFrames;
      if (subtype == SUBTYPE_BEACON) {
        ++state.Measured().beaconFrames;
        ParseBeaconCapture(state, m.payload, m.length, air);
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
      ParseStationCapture(state, m.payload, m.length, air);
      break;
    default:
      ++state.Measured().reservedFrames;
      break;
  }
}

// The board tuned a channel: a 2.4 GHz one by number (1..14), or any by frequency; 0 for a
// channel of another band, which the 2.4 GHz counters do not count.
void TuneChannel(ReceiverState& state, uint8_t channel, int mhz) {
  Measurements& measured = state.Measured();
  measured.previousChannel = measured.tunedChannel.load();
  measured.tunedChannel = channel;
  measured.tunedMhz = static_cast<uint16_t>(mhz);
  state.Table().AgeTick();
}

void ReportChannel(ReceiverState& state, const Message& m) {
  const uint8_t channel = m.bytes.U8(0);
  if (!IsChannel(channel)) return;
  TuneChannel(state, channel, air::ChannelCentreMhz(channel));
}

// The payload without its checksum byte, as the extension's codec takes it.
std::span<const uint8_t> Body(const Message& m) {
  return m.length > 0 ? std::span<const uint8_t>(m.payload, m.length - 1u) : std::span<const uint8_t>();
}

// Type 1: the board's firmware text, and whether it announces the air extension. Every type 1
// starts a handshake, and every handshake starts without the extension.
void StoreFirmwareVersion(ReceiverState& state, const Message& m) {
  state.SetFirmwareVersion(WithoutChecksum(m));
  BoardLinkState& link = state.Link();
  link.airAnnounced = boardlink::AnnouncedAirVersion(Body(m)).value_or(0);
  link.airEnabled = 0;
  link.airBands = 0;
}

// Type 2 ends the board's side of the handshake; a board that announced the extension is then
// offered it, after the handshake-done message, which the transmit queue keeps in order.
void FinishHandshake(ReceiverState& state) {
  state.SendHandshakeDone(1);
  if (state.Link().airAnnounced != 0) state.SendAirEnable();
}

// Board type 0x20: the board switched the extension on. Only an answer to this host's offer.
// Each of the extension's messages returns whether it was acted on: only then does it repaint.
bool EnableAir(ReceiverState& state, const Message& m) {
  BoardLinkState& link = state.Link();
  if (link.airAnnounced == 0) return false;
  const sys::Result<boardlink::AirEnabled> enabled = boardlink::DecodeAirEnabled(Body(m));
  if (!enabled || enabled->version > boardlink::AIR_EXTENSION_VERSION) return false;
  link.airBands = enabled->bands;
  link.airEnabled = enabled->version;
  return true;
}

// Board type 0x21: the capture inside it counts as type 6 would, with where and how it was heard.
bool CountAirCapture(ReceiverState& state, const Message& m) {
  if (state.Link().airEnabled == 0) return false;
  const sys::Result<boardlink::AirCapture> capture = boardlink::DecodeAirCapture(Body(m));
  if (!capture) return false;
  const HeardAir air{capture->frequencyMhz, capture->phy};
  const auto length = static_cast<uint16_t>(capture->capture.size());
  const Message inner{m.type, capture->capture.data(), length, ByteReader(capture->capture.data(), length)};
  CountCapture(state, inner, &air);
  return true;
}

// Board type 0x22: the channel tuned, by frequency; a 2.4 GHz one means what type 4 means.
bool ReportAirChannel(ReceiverState& state, const Message& m) {
  if (state.Link().airEnabled == 0) return false;
  const sys::Result<boardlink::AirChannel> tuned = boardlink::DecodeAirChannel(Body(m));
  if (!tuned) return false;
  const std::optional<air::Channel> channel = air::ChannelAt(tuned->primaryMhz);
  if (!channel) return false;
  const bool onTwoFour = channel->band == air::Band::GHz2_4;
  TuneChannel(state, onTwoFour ? static_cast<uint8_t>(channel->number) : 0, tuned->primaryMhz);
  return true;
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
      StoreFirmwareVersion(state, m);
      state.RequestSerialNumber();
      return true;
    case BOARD_SERIAL_NUMBER:
      state.SetSerialNumber(WithoutChecksum(m));
      FinishHandshake(state);
      return true;
    case BOARD_MODE_ACK:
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
      ParseBeaconCapture(state, m.payload, m.length);
      CountOnTunedChannel(state);
      ++state.Measured().beaconFrames;
      return true;
    case BOARD_LOW_BATTERY:
      WarnLowBattery(state);
      StoreRateCounters(state, m);
      return true;
    case BOARD_BAND_SWEEP:
      state.StoreBandSweep(m.bytes);
      return true;
    case BOARD_RATE_COUNTERS:
      StoreRateCounters(state, m);
      return true;
    case BOARD_AIR_ENABLED:
      return EnableAir(state, m);
    case BOARD_AIR_CAPTURE:
      return CountAirCapture(state, m);
    case BOARD_AIR_CHANNEL:
      return ReportAirChannel(state, m);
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

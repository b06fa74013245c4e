#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "model/announced_security.h"
#include "model/board_mode.h"
#include "model/busy_flag.h"
#include "model/frame_parsers.h"
#include "model/mac_text.h"
#include "model/rate_index.h"
#include "model/text_field.h"

namespace model {
namespace {

std::atomic<bool> g_beaconParserBusy{false};
std::atomic<bool> g_stationParserBusy{false};

// What both parsers need of one capture once its frame bytes are stored.
struct Capture {
  ByteReader header;      // the stored CaptureHeader
  uint16_t frameLength;   // as the header states it, for the traffic counter
  uint8_t frameValid;
  uint8_t plcpSignal;
  char mac[MAC_TEXT_SIZE];
};

// Copies the capture's frame bytes into a working area, bounded by the area and by what was
// received. Returns the number of bytes stored.
uint16_t StoreFrame(const ByteReader& payload, uint16_t frameLength, uint8_t* area, size_t capacity) {
  const size_t wanted = std::min<size_t>(frameLength, capacity);
  return static_cast<uint16_t>(payload.CopyOut(CAPTURE_HEADER_SIZE, area, wanted));
}

// The MAC text of the frame's transmitter (Address 2); false when the stored bytes do not reach
// that far, since such a capture cannot be told apart from any other.
bool TransmitterText(const ByteReader& frame, char (&mac)[MAC_TEXT_SIZE]) {
  if (!frame.Covers(FRAME_ADDRESS2, MAC_ADDRESS_BYTES)) return false;
  uint8_t address[MAC_ADDRESS_BYTES];
  frame.CopyOut(FRAME_ADDRESS2, address, MAC_ADDRESS_BYTES);
  FormatMacText(address, mac);
  return true;
}

// Fills the fields both kinds of frame refresh.
void RefreshRecord(const ReceiverState& state, const TableGuard& guard, ApRecord& record, const Capture& capture) {
  record.rssi = capture.header.I8(CAPTURE_RSSI);
  record.channel = state.Measured().dsChannel;
  record.seen = 1;
  record.unauthorized = state.UnauthList(guard).Contains(capture.mac) ? 1 : 0;
}

// The steps after the record: traffic counter, selected access point, alarm. They run for a
// damaged frame from an unknown address too, which makes no record (its address may itself be
// damaged) but is still air time, a capture examined and, from the selected access point, an error.
void CountCapture(ReceiverState& state, const TableGuard& guard, const Capture& capture) {
  const int rate = RateIndex(capture.plcpSignal);
  const uint8_t channel = state.Measured().tunedChannel;
  if (IsChannel(channel)) state.Measured().airtime[rate][channel] += AIRTIME_PER_BYTE * capture.frameLength;

  SelectedApTracking& tracking = state.Tracking(guard);
  ++tracking.selectedAp.framesSeen;
  if (SameText(capture.mac, tracking.selectedAp.mac)) {
    uint16_t profile[PROFILE_POINTS];
    for (int i = 0; i < PROFILE_POINTS; ++i) profile[i] = capture.header.U16Le(CAPTURE_PROFILE + 2 * static_cast<size_t>(i));
    RecordSelectedApFrame(tracking, capture.header.I8(CAPTURE_RSSI), profile, rate, capture.frameValid);
    state.MarkSelectedApUpdated();
  }
  CheckUnauthorized(state, guard, capture.mac, capture.frameValid);
}

}  // namespace

void ParseBeaconCapture(ReceiverState& state, const uint8_t* payload, uint16_t length) {
  BusyScope busy(g_beaconParserBusy);
  if (!busy.Entered()) return;
  const ByteReader received(payload, length);
  TableGuard guard(state.Table());
  BeaconCapture& beacon = state.Beacon(guard);

  received.CopyOut(0, beacon.header, CAPTURE_HEADER_SIZE);
  const ByteReader header(beacon.header, CAPTURE_HEADER_SIZE);
  const uint16_t frameLength = header.U16Le(CAPTURE_FRAME_LENGTH);
  const uint8_t frameValid = header.U8(CAPTURE_FRAME_VALID);
  if (frameLength == 0) return;  // no frame bytes: no transmitter to refresh
  beacon.frameLength = StoreFrame(received, frameLength, beacon.frame, BEACON_FRAME_CAPACITY);
  const ByteReader frame(beacon.frame, beacon.frameLength);
  frame.CopyOut(FRAME_FIXED_FIELDS, beacon.fixedFields, FRAME_FIXED_FIELDS_SIZE);
  std::memset(state.BeaconSsid(guard), 0, sizeof state.BeaconSsid(guard));
  const auto elementBytes = static_cast<int16_t>(frameLength - FRAME_ELEMENTS);
  const bool privacy = (frame.U16Le(FRAME_CAPABILITY) & CAPABILITY_PRIVACY) != 0;
  // A damaged beacon's elements are not read, so it leaves the protection a record has.
  std::optional<Protection> protection;
  if (frameValid != 0 && elementBytes != 0 && frame.Size() > FRAME_ELEMENTS) {
    const auto stored = static_cast<int16_t>(std::min<size_t>(frame.Size() - FRAME_ELEMENTS, INT16_MAX));
    const int16_t walked = std::min(elementBytes, stored);
    WalkInformationElements(state, guard, beacon.frame + FRAME_ELEMENTS, walked);
    // Unlike the walk above, which stops at the first element it does not use, the security
    // elements are looked for in every element, since they come after the ones it knows.
    const ByteReader elements(beacon.frame + FRAME_ELEMENTS, walked > 0 ? static_cast<size_t>(walked) : 0);
    protection = StrongestProtection(ReadAnnouncedSecurity(elements, privacy));
  }
  if (state.Measured().dsChannel != state.Measured().tunedChannel) return;
  Capture capture{header, frameLength, frameValid, frame.U8(FRAME_PLCP_SIGNAL), {}};
  if (!TransmitterText(frame, capture.mac)) return;

  ApRecord* record = guard.FindRecord(capture.mac);
  const bool isNew = record == nullptr && frameValid != 0;
  if (isNew) {
    record = guard.NewRecord();
    if (record == nullptr) return;  // without memory the capture goes no further
    CopyText(record->mac, capture.mac);
  }
  if (record != nullptr) {
    RefreshRecord(state, guard, *record, capture);
    record->privacy = privacy ? 1 : 0;
    if (protection) record->protection = static_cast<uint8_t>(*protection);
    record->kind = KIND_ACCESS_POINT;
    CopyText(record->ssid, state.BeaconSsid(guard));
    if (isNew) guard.InsertSorted(record);
  }
  CountCapture(state, guard, capture);
}

void ParseStationCapture(ReceiverState& state, const uint8_t* payload, uint16_t length) {
  BusyScope busy(g_stationParserBusy);
  if (!busy.Entered()) return;
  const ByteReader received(payload, length);
  TableGuard guard(state.Table());
  StationCapture& station = state.Station(guard);

  received.CopyOut(0, station.header, CAPTURE_HEADER_SIZE);
  // A data frame announces no channel: it counts only while the latest beacon named this one.
  if (state.Measured().dsChannel != state.Measured().tunedChannel) return;
  const ByteReader header(station.header, CAPTURE_HEADER_SIZE);
  const uint16_t frameLength = header.U16Le(CAPTURE_FRAME_LENGTH);
  const uint8_t frameValid = header.U8(CAPTURE_FRAME_VALID);
  if (frameLength == 0) return;
  station.frameLength = StoreFrame(received, frameLength, station.frame, STATION_FRAME_CAPACITY);
  const ByteReader frame(station.frame, station.frameLength);
  Capture capture{header, frameLength, frameValid, frame.U8(FRAME_PLCP_SIGNAL), {}};
  if (!TransmitterText(frame, capture.mac)) return;

  ApRecord* record = guard.FindRecord(capture.mac);
  if (record == nullptr && frameValid != 0) {
    record = guard.NewRecord();
    if (record == nullptr) return;  // without memory the capture goes no further
    CopyText(record->mac, capture.mac);
    RefreshRecord(state, guard, *record, capture);
    record->privacy = 0;
    record->protection = static_cast<uint8_t>(Protection::Open);
    record->kind = KIND_STATION;
    record->ssid[0] = '\0';
    guard.InsertSorted(record);
  } else if (record != nullptr) {
    RefreshRecord(state, guard, *record, capture);  // a station's beacon facts stay as they are
  }
  CountCapture(state, guard, capture);
}

void CheckUnauthorized(ReceiverState& state, const TableGuard& guard, const char* macText, uint8_t frameValid) {
  if (frameValid == 0 || !state.Switches().securityEnabled) return;
  if (state.AuthList(guard).Contains(macText) || state.UnauthList(guard).Contains(macText)) return;
  CopyText(state.UnauthorizedMac(guard), macText);
  state.Post(WM_APP_UNAUTHORIZED_AP);
  state.UnauthList(guard).Add(macText);
}

}  // namespace model

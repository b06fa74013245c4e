#include "model/state_json.h"

#include <mutex>

#include "model/announced_security.h"
#include "model/json_text.h"

namespace model {
namespace {

using nlohmann::json;

// Two upper-case digits per byte, high half first and no separator: the bytes 0x0A, 0xF3 give
// "0AF3". A length of 0 gives an empty string.
std::string Hex(const uint8_t* bytes, size_t length) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    text.push_back(DIGITS[bytes[i] >> 4]);
    text.push_back(DIGITS[bytes[i] & 0x0F]);
  }
  return text;
}

json RateStatsToJson(const RateStats& stats) {
  return {{"windowCount", stats.windowCount},
          {"perPercent", stats.perPercent},
          {"usePercent", stats.usePercent},
          {"errorCount", stats.errorCount}};
}

json SelectedApToJson(const SelectedAp& ap) {
  // Entries carry no rate name: the position in the array is the rate index, so this order is part
  // of the format.
  json rateStats = json::array();
  for (const RateStats& stats : ap.rateStats) rateStats.push_back(RateStatsToJson(stats));
  return {{"mac", JsonText(ap.mac)},
          {"ssid", JsonText(ap.ssid)},
          {"rssi", ap.rssi},
          {"profile", ap.profile},
          {"rateStats", rateStats},
          {"framesSeen", ap.framesSeen},
          {"frames", ap.frames}};
}

// A window's bookkeeping; its 1024 entries are left out, being only the raw ring behind the counts.
json WindowToJson(const RateWindow& window) {
  return {{"count", window.count}, {"oldest", window.oldest}, {"next", window.next}};
}

json RecordToJson(const ApRecord& r) {
  // The protection shown is worked out from the stored protection and the privacy flag together,
  // so it can differ from r.protection alone.
  return {{"mac", JsonText(r.mac)},         {"ssid", JsonText(r.ssid)}, {"rssi", r.rssi},
          {"channel", r.channel},           {"privacy", r.privacy},     {"kind", r.kind},
          {"unauthorized", r.unauthorized}, {"seen", r.seen},
          {"protection", ProtectionName(RecordProtection(r.protection, r.privacy))}};
}

json MacListToJson(const MacList& list) {
  json entries = json::array();
  // The count is cut to the array's capacity before it bounds the loop, so a count of
  // MAC_LIST_LIMIT + 5 still reads only MAC_LIST_LIMIT entries. The authCount and unauthCount
  // fields report the uncut number.
  const uint32_t used = list.count < MAC_LIST_LIMIT ? list.count : MAC_LIST_LIMIT;
  for (uint32_t i = 0; i < used; ++i) entries.push_back(JsonText(list.entries[i]));
  return entries;
}

template <typename T, size_t N>
json Values(const std::atomic<T> (&values)[N]) {
  // Elements are loaded one at a time, so a writer may change later ones while earlier ones are
  // already copied.
  json out = json::array();
  for (const auto& v : values) out.push_back(v.load());
  return out;
}

void AddForwardFields(const ReceiverState& state, json& out) {
  // One copy serves all five fields, so forwardLength matches forwardRecord: 10 bytes give a
  // length of 10 and 20 hex digits.
  const ForwardRecordCopy forward = state.CopyForward();
  out["forwardRecord"] = Hex(forward.bytes.data(), forward.bytes.size());
  out["forwardLength"] = forward.bytes.size();
  out["strongestRssi"] = forward.strongestRssi;
  out["strongestMac"] = Latin1ToUtf8(forward.strongestMac.data(), forward.strongestMac.size());
  out["strongestSsid"] = Latin1ToUtf8(forward.strongestSsid.data(), forward.strongestSsid.size());
}

void AddSurveyFields(const ReceiverState& state, json& out) {
  // Held to the end of the function, because the lists, captures and tracking below are bound by
  // reference and not copied first. It also keeps the counts, captures and windows of this section
  // consistent with each other.
  TableGuard guard(state.Table());
  const MacList& auth = state.AuthList(guard);
  const MacList& unauth = state.UnauthList(guard);
  out["authCount"] = auth.count;
  out["unauthCount"] = unauth.count;
  out["authListChanged"] = auth.changed;
  out["unauthListChanged"] = unauth.changed;
  const BeaconCapture& beacon = state.Beacon(guard);
  // The header and fixed fields have constant sizes, but the frame is written only up to
  // frameLength, so bytes beyond it do not appear.
  out["beaconCapture"] = {{"header", Hex(beacon.header, CAPTURE_HEADER_SIZE)},
                          {"fixedFields", Hex(beacon.fixedFields, FRAME_FIXED_FIELDS_SIZE)},
                          {"frameLength", beacon.frameLength},
                          {"frame", Hex(beacon.frame, beacon.frameLength)}};
  const StationCapture& station = state.Station(guard);
  out["stationCapture"] = {{"header", Hex(station.header, CAPTURE_HEADER_SIZE)},
                           {"frameLength", station.frameLength},
                           {"frame", Hex(station.frame, station.frameLength)}};
  const SelectedApTracking& tracking = state.Tracking(guard);
  out["selectedAp"] = SelectedApToJson(tracking.selectedAp);
  json windows = json::array();
  for (const RateWindow& window : tracking.rateWindows) windows.push_back(WindowToJson(window));
  out["rateWindows"] = windows;
  out["allRateWindow"] = WindowToJson(tracking.allRateWindow);
  out["beaconSsid"] = JsonText(state.BeaconSsid(guard));
  char unauthorizedMac[16];
  state.GetUnauthorizedMac(unauthorizedMac);
  out["unauthorizedMac"] = JsonText(unauthorizedMac);
}

void AddSweeps(const ReceiverState& state, json& out) {
  // Channel number and samples come from the same returned value, so the samples are not paired
  // with a channel read later.
  const ChannelSpectrum channel = state.ReadChannelSweep();
  out["channelSweep"] = {{"channel", channel.channel}, {"samples", channel.samples}};
  const BandSpectrum band = state.ReadBandSweep();
  out["bandSweep"] = band.samples;
}

void AddBoardFields(const ReceiverState& state, json& out) {
  // One buffer serves both texts: the serial number must be stored in out before
  // GetFirmwareVersion overwrites it.
  char text[BOARD_TEXT_SIZE];
  state.GetSerialNumber(text);
  out["serialNumber"] = JsonText(text);
  state.GetFirmwareVersion(text);
  out["firmwareVersion"] = JsonText(text);
  uint8_t rateCounters[RATE_COUNTER_BYTES];
  state.GetRateCounterBytes(rateCounters);
  out["rateCounterBytes"] = Hex(rateCounters, RATE_COUNTER_BYTES);
}

void AddScalars(const ReceiverState& state, json& out) {
  out["boardMode"] = state.Link().boardMode.load();
  out["tunedChannel"] = state.Measured().tunedChannel.load();
  out["previousChannel"] = state.Measured().previousChannel.load();
  out["dsChannel"] = state.Measured().dsChannel.load();
  out["batteryWarned"] = state.Link().batteryWarned.load();
  out["logEnabled"] = state.Switches().logEnabled.load();
  out["securityEnabled"] = state.Switches().securityEnabled.load();
  out["allStationMode"] = state.Switches().allStationMode.load();
  out["tesselEnabled"] = state.Switches().tesselEnabled.load();
  out["stampPending"] = state.Link().stampPending.load();
  out["totalFrames"] = state.Measured().totalFrames.load();
  out["beaconFrames"] = state.Measured().beaconFrames.load();
  out["dataFrames"] = state.Measured().dataFrames.load();
  out["controlFrames"] = state.Measured().controlFrames.load();
  out["managementFrames"] = state.Measured().managementFrames.load();
  out["reservedFrames"] = state.Measured().reservedFrames.load();
  out["authFrames"] = state.Measured().authFrames.load();
  out["deauthFrames"] = state.Measured().deauthFrames.load();
  out["channelFrames"] = Values(state.Measured().channelFrames);
  out["channelFramesSum"] = state.Measured().channelFramesSum.load();
  json airtime = json::array();
  for (const auto& row : state.Measured().airtime) airtime.push_back(Values(row));
  out["airtime"] = airtime;
  out["selectedApUpdated"] = static_cast<int>(state.SelectedApUpdated());
  out["channelChangePending"] = state.Link().channelChangePending.load();
  out["requestedChannel"] = state.Link().requestedChannel.load();
  out["markerNumber"] = state.Switches().markerNumber.load();
  out["decoderState"] = state.Link().decoderState.load();
  out["boardConnected"] = state.Link().boardConnected.load();
}

}  // namespace

json ReceiverStateToJson(const ReceiverState& state) {
  try {
    // The helpers write different keys into the same object, and each releases its locks on
    // return, before the next one starts. A new helper must avoid the existing keys, or it would
    // overwrite their values.
    json out = json::object();
    AddScalars(state, out);
    AddForwardFields(state, out);
    AddSurveyFields(state, out);
    AddSweeps(state, out);
    AddBoardFields(state, out);
    return out;
  } catch (...) {  // only an exhausted memory gets here; the answer then carries nothing
    return json::object();
  }
}

json ApTableToJson(ApTable& table) {
  try {
    json records = json::array();
    // r points into the table, so the guard has to outlive the whole walk; RecordToJson copies
    // what it needs before the lock goes.
    TableGuard guard(table);
    // Numbering starts at 1, not 0. A null first record ends the loop at once and gives an empty
    // array.
    for (const ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) {
      records.push_back(RecordToJson(*r));
    }
    return records;
  } catch (...) {
    return json::array();
  }
}

json AuthListToJson(const ReceiverState& state) {
  try {
    TableGuard guard(state.Table());
    // The array is complete before guard is destroyed, so no reference to the list leaves the
    // lock.
    return MacListToJson(state.AuthList(guard));
  } catch (...) {
    return json::array();
  }
}

json UnauthListToJson(const ReceiverState& state) {
  try {
    TableGuard guard(state.Table());
    return MacListToJson(state.UnauthList(guard));
  } catch (...) {
    return json::array();
  }
}

json GpsToJson(const gps::GpsState* gps) {
  try {
    if (gps == nullptr) return {{"present", false}};
    uint8_t record[gps::GPS_RECORD_SIZE];
    // The raw record is copied separately from the atomics read below, so the two may stem from
    // different updates.
    gps->CopyRecord(record);
    return {{"present", gps->present.load()}, {"statusCode", gps->statusCode.load()},
            {"month", gps->month.load()},     {"day", gps->day.load()},
            {"year", gps->year.load()},       {"hour", gps->hour.load()},
            {"minute", gps->minute.load()},   {"second", gps->second.load()},
            {"latitude", gps->latitude.load()}, {"longitude", gps->longitude.load()},
            {"record", Hex(record, gps::GPS_RECORD_SIZE)}};
  } catch (...) {
    // Has no "present" key, which sets a failure apart from the {"present": false} of a missing
    // GPS state.
    return json::object();
  }
}

json LinkToJson(const boardlink::BoardLink* link) {
  // The same four keys as with a link, so a reader needs no special case.
  if (link == nullptr)
    return {{"portOpen", false}, {"pendingMessages", 0}, {"droppedMessages", 0}, {"portWriteFailures", 0}};
  return {{"portOpen", link->IsPortOpen()},
          {"pendingMessages", link->PendingMessages()},
          {"droppedMessages", link->DroppedMessages()},
          {"portWriteFailures", link->PortWriteFailures()}};
}

json CaptureLogToJson(const record::CaptureLog* log) {
  if (log == nullptr) return {{"bufferedBytes", 0}, {"droppedRecords", 0}};
  return {{"bufferedBytes", log->BufferedBytes()}, {"droppedRecords", log->DroppedRecords()}};
}

json ModelToJson(const ReceiverState& state, const gps::GpsState* gps, const boardlink::BoardLink* link,
                 const record::CaptureLog* log) {
  try {
    return {{"receiver", ReceiverStateToJson(state)},
            {"apTable", ApTableToJson(state.Table())},
            {"authList", AuthListToJson(state)},
            {"unauthList", UnauthListToJson(state)},
            {"gps", GpsToJson(gps)},
            {"link", LinkToJson(link)},
            {"captureLog", CaptureLogToJson(log)}};
  } catch (...) {
    return json::object();
  }
}

}  // namespace model

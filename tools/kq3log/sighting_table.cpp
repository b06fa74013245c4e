/*
 * Reduces intact frames that announce a network to one entry per access point. NetworkHeardIn
 * filters and reads one record; its caller pairs the result with a GPS fix and passes both to
 * SightingTable::Add, which merges by BSSID. index_ maps each BSSID to its position in entries_,
 * so both must change together.
 */
#include "kq3log/sighting_table.h"

#include "logreader/capture_record.h"
#include "logreader/record_types.h"

namespace kq3log {

namespace lr = logreader;

std::optional<HeardNetwork> NetworkHeardIn(const lr::LogRecord& record, const lr::LogContext& context) {
  if (!lr::IsCaptureType(record.type)) return std::nullopt;
  const auto capture = lr::DecodeCapture(record.Body());
  // A damaged frame may carry any address; the instrument trusts none of it either.
  if (!capture || !capture->frameValid) return std::nullopt;
  const auto frame = lr::SummarizeDot11(capture->mpdu);
  // With the transmitter known to be present, a missing BSSID compares unequal and is rejected
  // too.
  if (!frame || !frame->announcesNetwork || !frame->transmitter || frame->transmitter != frame->bssid) {
    return std::nullopt;
  }
  HeardNetwork heard;
  heard.bssid = *frame->transmitter;
  heard.ssid = frame->ssid;
  // The announced channel wins because 2.4 GHz channels overlap: a board on 6 can hear a beacon
  // sent on 5.
  heard.channel = frame->dsChannel ? *frame->dsChannel : context.Channel();
  heard.security = frame->security;
  heard.authMode = model::WigleAuthMode(frame->announced);
  heard.rssiDbm = capture->rssiDbm;
  return heard;
}

void SightingTable::Add(const HeardNetwork& heard, const lr::GpsFix& position) {
  // The size before the push is the new entry's index; for a known BSSID, try_emplace changes
  // nothing.
  auto [at, inserted] = index_.try_emplace(heard.bssid, entries_.size());
  if (inserted) {
    entries_.push_back({heard.bssid, heard.ssid, heard.channel, heard.security, heard.authMode, heard.rssiDbm, position});
    return;
  }
  Sighting& s = entries_[at->second];
  s.ssid = heard.ssid;
  s.channel = heard.channel;
  s.security = heard.security;
  s.authMode = heard.authMode;
  // Levels are negative, so -45 replaces -60; a tie keeps the earlier position.
  if (heard.rssiDbm > s.bestRssiDbm) {
    s.bestRssiDbm = heard.rssiDbm;
    s.position = position;
  }
}

void SightingTable::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace kq3log

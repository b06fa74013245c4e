#include "kq3log/db/walk_import.h"

#include <map>
#include <optional>

#include "kq3log/db/row_pipe.h"
#include "kq3log/sighting_table.h"
#include "kq3log/text_escape.h"
#include "logreader/board_records.h"
#include "logreader/capture_record.h"
#include "logreader/dot11_summary.h"
#include "logreader/gps_fix.h"
#include "logreader/record_types.h"

namespace kq3db {

namespace lr = logreader;

namespace {

// A network's name as text both engines hold: zero bytes (a hidden network's padding) dropped,
// the rest read as Latin-1.
std::string SsidText(const std::string& bytes) {
  std::string kept;
  for (char c : bytes) {
    if (c != '\0') kept.push_back(c);
  }
  return kq3log::Latin1ToUtf8(kept);
}

// The instrument's MAC text, made without the cost of a formatted print: an import makes one for
// every frame.
std::string MacTextOf(const lr::MacAddress& mac) {
  constexpr char HEX[] = "0123456789ABCDEF";
  std::string text(2 * mac.size(), '0');
  for (size_t i = 0; i < mac.size(); ++i) {
    text[2 * i] = HEX[mac[i] >> 4];
    text[2 * i + 1] = HEX[mac[i] & 15];
  }
  return text;
}

Value OptionalTime(const std::optional<int64_t>& t) { return t ? Value(*t) : Value(std::monostate{}); }

int64_t GpsEpochSeconds(const lr::GpsFix& fix) {
  constexpr int64_t SECONDS_PER_DAY = 86400;
  return lr::DaysFromCivil(fix.year, fix.month, fix.day) * SECONDS_PER_DAY + fix.hour * 3600 + fix.minute * 60 +
         fix.second;
}

// The GPS receiver's date before it has one is all zeros; such a time says nothing.
bool HasGpsDate(const lr::GpsFix& fix) { return fix.year > 0 && fix.month >= 1 && fix.month <= 12 && fix.day >= 1; }

struct WalkAp {
  std::string ssid;
  int channel = 0;
  lr::Security security = lr::Security::Open;
  std::optional<int64_t> firstSeen, lastSeen;
  int strongest = 0;
  std::optional<int64_t> strongestTime;
  std::optional<double> latitude, longitude;
};

class ImportSink : public kq3log::RecordSink {
 public:
  ImportSink(RowPipe& rows, int64_t walkId) : rows_(rows), walkId_(walkId) {
    observation_.resize(BulkColumns(BulkTable::Observations).size());
    fix_.resize(BulkColumns(BulkTable::Fixes).size());
    sweep_.resize(BulkColumns(BulkTable::BandSweeps).size());
  }

  void OnRecord(const lr::LogRecord& record, const lr::LogContext& context) override {
    const std::optional<int64_t> now =
        context.Time() ? std::optional<int64_t>(context.Time()->EpochSeconds()) : std::nullopt;
    if (record.IsTimeStamp()) {
      if (!firstTime_) firstTime_ = now;
      lastTime_ = now;
      return;
    }
    switch (record.type) {
      case lr::MSG_FIRMWARE_VERSION: firmware_ = lr::DecodeText(record.Body()); return;
      case lr::MSG_SERIAL_NUMBER: serial_ = lr::DecodeText(record.Body()); return;
      case lr::MSG_GPS_RECORD: AddFix(record, context, now); return;
      case lr::MSG_BAND_SWEEP: AddSweep(record, now); return;
      default: break;
    }
    if (lr::IsCaptureType(record.type)) AddCapture(record, context, now);
  }

  const ImportCounts& Counts() const { return counts_; }
  const std::map<lr::MacAddress, WalkAp>& AccessPoints() const { return aps_; }
  const std::string& Firmware() const { return firmware_; }
  const std::string& Serial() const { return serial_; }
  const std::optional<int64_t>& FirstTime() const { return firstTime_; }
  const std::optional<int64_t>& LastTime() const { return lastTime_; }

 private:
  // The position of the latest report, while it has a fix and is recent enough to place a frame.
  const lr::GpsFix* CurrentFix(const lr::LogContext& context, const std::optional<int64_t>& now) const {
    const lr::GpsFix* fix = context.Position();
    if (fix == nullptr) return nullptr;
    if (now && fixTime_ && *now - *fixTime_ > FIX_CURRENT_SECONDS) return nullptr;
    return fix;
  }

  void AddFix(const lr::LogRecord& record, const lr::LogContext& context, const std::optional<int64_t>& now) {
    const auto fix = lr::DecodeGpsFix(record.Body());
    if (!fix) return;
    if (context.Position() != nullptr) fixTime_ = now;
    fix_[0] = walkId_;
    fix_[1] = OptionalTime(now);
    fix_[2] = HasGpsDate(*fix) ? Value(GpsEpochSeconds(*fix)) : Value(std::monostate{});
    fix_[3] = static_cast<int64_t>(fix->statusCode);
    fix_[4] = fix->latitude;
    fix_[5] = fix->longitude;
    fix_[6] = fix->heightM;
    Append(BulkTable::Fixes, fix_);
    ++counts_.fixes;
  }

  void AddSweep(const lr::LogRecord& record, const std::optional<int64_t>& now) {
    const auto sweep = lr::DecodeBandSweep(record.Body());
    if (!sweep) return;
    std::string samples(sweep->raw.size() * 2, '\0');
    for (size_t i = 0; i < sweep->raw.size(); ++i) {
      const auto u = static_cast<uint16_t>(sweep->raw[i]);
      samples[2 * i] = static_cast<char>(u & 0xFF);
      samples[2 * i + 1] = static_cast<char>(u >> 8);
    }
    const size_t peak = sweep->PeakIndex();
    sweep_[0] = walkId_;
    sweep_[1] = OptionalTime(now);
    sweep_[2] = lr::BandSweep::FrequencyMhz(peak);
    sweep_[3] = sweep->Dbm(peak);
    sweep_[4] = Blob{std::move(samples)};
    Append(BulkTable::BandSweeps, sweep_);
    ++counts_.bandSweeps;
  }

  void AddCapture(const lr::LogRecord& record, const lr::LogContext& context, const std::optional<int64_t>& now) {
    const auto capture = lr::DecodeCapture(record.Body());
    // A damaged frame may carry any address; like the instrument, trust none of it.
    if (!capture || !capture->frameValid) return;
    const auto frame = lr::SummarizeDot11(capture->mpdu);
    if (!frame || !frame->transmitter) return;
    const int channel = frame->announcesNetwork && frame->dsChannel ? *frame->dsChannel : context.Channel();
    const lr::GpsFix* at = CurrentFix(context, now);
    observation_[0] = walkId_;
    observation_[1] = OptionalTime(now);
    observation_[2] = MacTextOf(*frame->transmitter);
    observation_[3] = static_cast<int64_t>(capture->rssiDbm);
    observation_[4] = static_cast<int64_t>(channel);
    observation_[5] = at ? Value(at->latitude) : Value(std::monostate{});
    observation_[6] = at ? Value(at->longitude) : Value(std::monostate{});
    Append(BulkTable::Observations, observation_);
    ++counts_.observations;
    // An access point announces its network from its own address (as kq3log's map exports count them).
    if (frame->announcesNetwork && frame->transmitter == frame->bssid) {
      AddAccessPoint({*frame->transmitter, frame->ssid, channel, frame->security, {}, capture->rssiDbm}, now, at);
    }
  }

  void AddAccessPoint(const kq3log::HeardNetwork& heard, const std::optional<int64_t>& now, const lr::GpsFix* at) {
    auto [entry, inserted] = aps_.try_emplace(heard.bssid);
    WalkAp& ap = entry->second;
    // A hidden network names itself in probe responses only; an empty beacon keeps that name.
    const std::string name = SsidText(heard.ssid);
    if (inserted || !name.empty()) ap.ssid = name;
    ap.channel = heard.channel;
    ap.security = heard.security;
    if (!ap.firstSeen) ap.firstSeen = now;
    if (now) ap.lastSeen = now;
    if (inserted || heard.rssiDbm > ap.strongest) {
      ap.strongest = heard.rssiDbm;
      ap.strongestTime = now;
      ap.latitude = at ? std::optional<double>(at->latitude) : std::nullopt;
      ap.longitude = at ? std::optional<double>(at->longitude) : std::nullopt;
    }
  }

  void Append(BulkTable table, const Row& row) { rows_.Push(table, row.data()); }

  RowPipe& rows_;
  int64_t walkId_;
  Row observation_, fix_, sweep_;
  ImportCounts counts_;
  std::map<lr::MacAddress, WalkAp> aps_;
  std::string firmware_, serial_;
  std::optional<int64_t> firstTime_, lastTime_, fixTime_;
};

// Folds this walk's view of an access point into the survey's: the earliest first sighting, the
// latest last one, the name, channel and protection of the walk that heard it last, and the
// strongest level with where and when it was heard.
constexpr char MERGE_ACCESS_POINT[] =
    "INSERT INTO access_points (address, ssid, channel, protection, first_seen, last_seen, strongest_level,"
    " strongest_time, strongest_latitude, strongest_longitude, strongest_walk)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (address) DO UPDATE SET"
    " ssid = CASE WHEN access_points.last_seen IS NULL OR excluded.last_seen >= access_points.last_seen"
    "   THEN excluded.ssid ELSE access_points.ssid END,"
    " channel = CASE WHEN access_points.last_seen IS NULL OR excluded.last_seen >= access_points.last_seen"
    "   THEN excluded.channel ELSE access_points.channel END,"
    " protection = CASE WHEN access_points.last_seen IS NULL OR excluded.last_seen >= access_points.last_seen"
    "   THEN excluded.protection ELSE access_points.protection END,"
    " first_seen = CASE WHEN access_points.first_seen IS NULL OR excluded.first_seen < access_points.first_seen"
    "   THEN COALESCE(excluded.first_seen, access_points.first_seen) ELSE access_points.first_seen END,"
    " last_seen = CASE WHEN access_points.last_seen IS NULL OR excluded.last_seen > access_points.last_seen"
    "   THEN COALESCE(excluded.last_seen, access_points.last_seen) ELSE access_points.last_seen END,"
    " strongest_time = CASE WHEN excluded.strongest_level > access_points.strongest_level"
    "   THEN excluded.strongest_time ELSE access_points.strongest_time END,"
    " strongest_latitude = CASE WHEN excluded.strongest_level > access_points.strongest_level"
    "   THEN excluded.strongest_latitude ELSE access_points.strongest_latitude END,"
    " strongest_longitude = CASE WHEN excluded.strongest_level > access_points.strongest_level"
    "   THEN excluded.strongest_longitude ELSE access_points.strongest_longitude END,"
    " strongest_walk = CASE WHEN excluded.strongest_level > access_points.strongest_level"
    "   THEN excluded.strongest_walk ELSE access_points.strongest_walk END,"
    " strongest_level = CASE WHEN excluded.strongest_level > access_points.strongest_level"
    "   THEN excluded.strongest_level ELSE access_points.strongest_level END";

Value Optional(const std::optional<double>& v) { return v ? Value(*v) : Value(std::monostate{}); }

bool MergeAccessPoints(SurveyDb& db, const ImportSink& sink, int64_t walkId) {
  for (const auto& [mac, ap] : sink.AccessPoints()) {
    const std::vector<Value> params = {lr::MacText(mac),
                                       ap.ssid,
                                       static_cast<int64_t>(ap.channel),
                                       std::string(lr::SecurityName(ap.security)),
                                       OptionalTime(ap.firstSeen),
                                       OptionalTime(ap.lastSeen),
                                       static_cast<int64_t>(ap.strongest),
                                       OptionalTime(ap.strongestTime),
                                       Optional(ap.latitude),
                                       Optional(ap.longitude),
                                       walkId};
    if (!db.Execute(MERGE_ACCESS_POINT, params)) return false;
  }
  return true;
}

ImportResult Failed(SurveyDb& db, ImportResult result) {
  result.status = ImportStatus::DatabaseFailed;
  result.error = db.Error();
  db.Rollback();
  return result;
}

}  // namespace

ImportResult ImportLog(SurveyDb& db, const std::string& path, const std::string& sha256,
                       const kq3log::WalkSettings& settings) {
  ImportResult result;
  if (!db.Begin()) return Failed(db, result);
  bool known = false;
  if (!db.Execute("SELECT id FROM walks WHERE sha256 = ?", {sha256}, [&known](const Row&) {
        known = true;
        return false;
      })) {
    return Failed(db, result);
  }
  if (known) {
    db.Rollback();
    result.status = ImportStatus::AlreadyThere;
    return result;
  }
  int64_t walkId = -1;
  const bool added = db.Execute(
      "INSERT INTO walks (sha256, source, serial, firmware, records) VALUES (?, ?, ?, ?, ?) RETURNING id",
      {sha256, path, std::string(), std::string(), int64_t{0}}, [&walkId](const Row& row) {
        if (const auto* id = std::get_if<int64_t>(&row[0])) walkId = *id;
        return false;
      });
  if (!added || walkId < 0) return Failed(db, result);

  // The log is read on this thread while another writes its rows.
  RowPipe rows(db);
  ImportSink sink(rows, walkId);
  result.outcome = kq3log::WalkLog(path, sink, settings);
  if (!rows.Finish() || !db.Flush()) return Failed(db, result);
  if (result.outcome.NothingRead()) {
    db.Rollback();
    result.status = ImportStatus::NothingRead;
    return result;
  }
  const auto& damage = result.outcome.damage;
  const std::vector<Value> walk = {sink.Serial(),
                                   sink.Firmware(),
                                   OptionalTime(sink.FirstTime()),
                                   OptionalTime(sink.LastTime()),
                                   static_cast<int64_t>(result.outcome.records),
                                   damage ? Value(static_cast<int64_t>(damage->offset)) : Value(std::monostate{}),
                                   damage ? Value(damage->reason) : Value(std::monostate{}),
                                   walkId};
  if (!db.Execute("UPDATE walks SET serial = ?, firmware = ?, first_time = ?, last_time = ?, records = ?,"
                  " damaged_at = ?, damage = ? WHERE id = ?",
                  walk) ||
      !MergeAccessPoints(db, sink, walkId) || !db.Commit()) {
    return Failed(db, result);
  }
  result.counts = sink.Counts();
  result.counts.accessPoints = sink.AccessPoints().size();
  result.status = ImportStatus::Imported;
  return result;
}

}  // namespace kq3db

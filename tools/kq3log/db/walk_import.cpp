#include "kq3log/db/walk_import.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <filesystem>
#include <map>
#include <optional>

#include "kq3log/db/log_pieces.h"
#include "kq3log/db/row_pipe.h"
#include "kq3log/sighting_table.h"
#include "kq3log/text_escape.h"
#include "logreader/board_records.h"
#include "logreader/capture_record.h"
#include "logreader/dot11_summary.h"
#include "logreader/gps_fix.h"
#include "logreader/record_types.h"
#include "record/capture_log.h"

namespace kq3db {

namespace lr = logreader;

namespace {

// A network's name as text both engines hold: zero bytes (a hidden network's padding) dropped,
// the rest read as Latin-1.
std::string SsidText(const std::string& bytes) {
  // PostgreSQL text cannot hold a zero byte, and a name made only of them becomes empty, which
  // AddAccessPoint takes as "no name given". Reading the rest as Latin-1 gives valid UTF-8 for any
  // byte: 0xE9 becomes C3 A9.
  std::string kept;
  for (char c : bytes) {
    if (c != '\0') kept.push_back(c);
  }
  return kq3log::Latin1ToUtf8(kept);
}

// The instrument's MAC text, made without the cost of a formatted print: an import makes one for
// every frame.
std::string MacTextOf(const lr::MacAddress& mac) {
  // Must give the same text as lr::MacText, which MergeAccessPoints uses for
  // access_points.address: the query for unlisted addresses joins the two tables on it.
  constexpr char HEX[] = "0123456789ABCDEF";
  std::string text(2 * mac.size(), '0');
  for (size_t i = 0; i < mac.size(); ++i) {
    // High half first: the byte 0x3F becomes '3' (0x3F >> 4 = 3) and 'F' (0x3F & 15 = 15).
    text[2 * i] = HEX[mac[i] >> 4];
    text[2 * i + 1] = HEX[mac[i] & 15];
  }
  return text;
}

// An unknown time becomes the empty Value, which stands for NULL, so it cannot be mistaken for
// second 0.
Value OptionalTime(const std::optional<int64_t>& t) { return t ? Value(*t) : Value(std::monostate{}); }

// Whole days are scaled to seconds and the time of day is added: a day count of 1 with 01:01:01
// gives 86400 + 3600 + 60 + 1 = 90061.
int64_t GpsEpochSeconds(const lr::GpsFix& fix) {
  constexpr int64_t SECONDS_PER_DAY = 86400;
  return lr::DaysFromCivil(fix.year, fix.month, fix.day) * SECONDS_PER_DAY + fix.hour * 3600 + fix.minute * 60 +
         fix.second;
}

}  // namespace

bool OnTheGlobe(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

namespace {

// The GPS receiver's date before it has one is all zeros; such a time says nothing.
bool HasGpsDate(const lr::GpsFix& fix) { return fix.year > 0 && fix.month >= 1 && fix.month <= 12 && fix.day >= 1; }

// What one walk knows of one access point, built up frame by frame. The strongest level, its time
// and its position belong to the same frame and are replaced together.
struct WalkAp {
  std::string ssid;
  int channel = 0;
  lr::Security security = lr::Security::Open;
  std::optional<int64_t> firstSeen, lastSeen;
  // The 0 is no real level. A level in dBm is normally below it, so AddAccessPoint tests for a new
  // entry before it compares.
  int strongest = 0;
  std::optional<int64_t> strongestTime;
  std::optional<double> latitude, longitude;
};

// Turns the records from `firstNewByte` on into rows; those before it (pieces the database holds
// already) only tell who logged and keep the GPS fix's age.
class ImportSink : public kq3log::RecordSink {
 public:
  ImportSink(int64_t walkId, uint64_t firstNewByte, PieceHasher& piece)
      : walkId_(walkId), firstNewByte_(firstNewByte), piece_(piece) {
    observation_.resize(BulkColumns(BulkTable::Observations).size());
    fix_.resize(BulkColumns(BulkTable::Fixes).size());
    sweep_.resize(BulkColumns(BulkTable::BandSweeps).size());
  }

  // Where the rows go; the pipe is replaced at every commit of a followed log.
  void WriteTo(RowPipe* rows) { rows_ = rows; }
  // Called after each record of the new piece (a followed log commits from there).
  void AfterEachRecord(std::function<void()> hook) { afterRecord_ = std::move(hook); }
  // Whether the log was cleared and begun anew while it was followed: its records are another log's.
  bool LogReplaced() const { return replaced_; }

  void OnRecord(const lr::LogRecord& record, const lr::LogContext& context) override {
    if (replaced_ || record.offset < lastOffset_) {
      replaced_ = true;
      return;
    }
    lastOffset_ = record.offset;
    OnRecordOfThisLog(record, context);
    if (record.offset >= firstNewByte_ && afterRecord_) afterRecord_();
  }

  void OnRecordOfThisLog(const lr::LogRecord& record, const lr::LogContext& context) {
    const std::optional<int64_t> now =
        context.Time() ? std::optional<int64_t>(context.Time()->EpochSeconds()) : std::nullopt;
    if (record.offset < firstNewByte_) {
      switch (record.type) {
        case lr::MSG_FIRMWARE_VERSION: firmware_ = lr::DecodeText(record.Body()); break;
        case lr::MSG_SERIAL_NUMBER: serial_ = lr::DecodeText(record.Body()); break;
        case lr::MSG_GPS_RECORD:
          NoteFix(context, now);
          break;
        default: break;
      }
      return;
    }
    ++records_;
    end_ = record.offset + record::RECORD_HEADER_SIZE + record.payload.Size();
    HashRecord(record);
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
  // The records of the new piece, and the byte after its last one.
  uint64_t Records() const { return records_; }
  uint64_t End() const { return end_; }

 private:
  // The position of the latest report, while it has a fix on the globe and is recent enough to
  // place a frame.
  const lr::GpsFix* CurrentFix(const lr::LogContext& context, const std::optional<int64_t>& now) const {
    const lr::GpsFix* fix = context.Position();
    if (fix == nullptr || !OnTheGlobe(fix->latitude, fix->longitude)) return nullptr;
    if (now && fixTime_ && *now - *fixTime_ > FIX_CURRENT_SECONDS) return nullptr;
    return fix;
  }

  void AddFix(const lr::LogRecord& record, const lr::LogContext& context, const std::optional<int64_t>& now) {
    const auto fix = lr::DecodeGpsFix(record.Body());
    if (!fix) return;
    // A report whose position is off the globe places nothing and is not kept: its numbers are
    // damage, not a place, and a map would draw cells past the poles from them.
    if (!OnTheGlobe(fix->latitude, fix->longitude)) {
      ++counts_.offTheGlobe;
      return;
    }
    NoteFix(context, now);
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
      // Samples are stored as two bytes each, low byte first, whatever the host's byte order: -2
      // becomes 0xFFFE and is stored as FE FF. Going through an unsigned type keeps the shift free
      // of sign bits.
      const auto u = static_cast<uint16_t>(sweep->raw[i]);
      samples[2 * i] = static_cast<char>(u & 0xFF);
      samples[2 * i + 1] = static_cast<char>(u >> 8);
    }
    // Frequency and level are both taken at this one index, so the two columns describe the same
    // sample.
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
    double latitude = 0, longitude = 0;
    if (at) WhereAt(*at, now, latitude, longitude);
    observation_[5] = at ? Value(latitude) : Value(std::monostate{});
    observation_[6] = at ? Value(longitude) : Value(std::monostate{});
    // The channel the board listened on: a frame heard off its own channel is heard weaker.
    observation_[7] = static_cast<int64_t>(context.Channel());
    Append(BulkTable::Observations, observation_);
    ++counts_.observations;
    // An access point announces its network from its own address (as kq3log's map exports count them).
    if (frame->announcesNetwork && frame->transmitter == frame->bssid) {
      AddAccessPoint({*frame->transmitter, frame->ssid, channel, frame->security, {}, capture->rssiDbm}, now, at);
    }
  }

  void AddAccessPoint(const kq3log::HeardNetwork& heard, const std::optional<int64_t>& now, const lr::GpsFix* at) {
    // Creates the entry on the first frame and otherwise returns the existing one untouched;
    // `inserted` tells the two cases apart below.
    auto [entry, inserted] = aps_.try_emplace(heard.bssid);
    WalkAp& ap = entry->second;
    // A hidden network names itself in probe responses only; an empty beacon keeps that name.
    const std::string name = SsidText(heard.ssid);
    if (inserted || !name.empty()) ap.ssid = name;
    // Channel and protection follow the latest frame, unlike the name, which an empty one does not
    // replace.
    ap.channel = heard.channel;
    ap.security = heard.security;
    if (!ap.firstSeen) ap.firstSeen = now;
    if (now) ap.lastSeen = now;
    // A tie keeps the earlier frame. The position is replaced even by none: after -60 with a
    // position, a frame at -50 without one leaves the entry with no position, because the old
    // place does not belong to the new level.
    if (inserted || heard.rssiDbm > ap.strongest) {
      ap.strongest = heard.rssiDbm;
      ap.strongestTime = now;
      ap.latitude = at ? std::optional<double>(at->latitude) : std::nullopt;
      ap.longitude = at ? std::optional<double>(at->longitude) : std::nullopt;
    }
  }

  void Append(BulkTable table, const Row& row) { rows_->Push(table, row.data()); }

  // The record's bytes as the file holds them, into the piece's hashes.
  void HashRecord(const lr::LogRecord& record) {
    const size_t length = record.payload.Size();
    bytes_.resize(record::RECORD_HEADER_SIZE + length);
    bytes_[0] = record.type;
    bytes_[1] = static_cast<uint8_t>(length & 0xFF);
    bytes_[2] = static_cast<uint8_t>(length >> 8);
    record.payload.CopyOut(0, bytes_.data() + record::RECORD_HEADER_SIZE, length);
    piece_.Add(bytes_.data(), bytes_.size());
  }

  RowPipe* rows_ = nullptr;
  int64_t walkId_;
  uint64_t firstNewByte_;
  PieceHasher& piece_;
  std::vector<uint8_t> bytes_;
  std::function<void()> afterRecord_;
  uint64_t lastOffset_ = 0;
  bool replaced_ = false;
  uint64_t records_ = 0;
  uint64_t end_ = 0;
  Row observation_, fix_, sweep_;
  ImportCounts counts_;
  std::map<lr::MacAddress, WalkAp> aps_;
  std::string firmware_, serial_;
  // A fix with a position: its time, and the motion since the one before (degrees a second).
  void NoteFix(const lr::LogContext& context, const std::optional<int64_t>& now) {
    const lr::GpsFix* fix = context.Position();
    if (fix == nullptr || !OnTheGlobe(fix->latitude, fix->longitude)) return;
    moving_ = false;
    if (now && fixTime_ && *now > *fixTime_ && *now - *fixTime_ <= MOTION_SECONDS) {
      const double seconds = static_cast<double>(*now - *fixTime_);
      latitudePerSecond_ = (fix->latitude - fixLatitude_) / seconds;
      longitudePerSecond_ = (fix->longitude - fixLongitude_) / seconds;
      moving_ = std::fabs(longitudePerSecond_) < 1.0;  // not across the antimeridian
    }
    fixTime_ = now;
    fixLatitude_ = fix->latitude;
    fixLongitude_ = fix->longitude;
  }

  // Where the unit was when it heard a frame: the latest fix carried on along the motion since the
  // fix before. The log's clock counts whole seconds, so a frame in the fix's own second came on
  // average half a second after it; a unit driving at 10 m/s would otherwise put every frame
  // 5 m behind where it was heard.
  void WhereAt(const lr::GpsFix& fix, const std::optional<int64_t>& now, double& latitude, double& longitude) const {
    latitude = fix.latitude;
    longitude = fix.longitude;
    if (!moving_ || !now || !fixTime_ || fix.latitude != fixLatitude_ || fix.longitude != fixLongitude_) return;
    const double after = std::min(static_cast<double>(*now - *fixTime_) + 0.5, static_cast<double>(MOTION_SECONDS));
    latitude = std::clamp(fix.latitude + latitudePerSecond_ * after, -90.0, 90.0);
    longitude = std::clamp(fix.longitude + longitudePerSecond_ * after, -180.0, 180.0);
  }

  // Fixes farther apart than this tell nothing of the motion between them.
  static constexpr int64_t MOTION_SECONDS = 2;

  std::optional<int64_t> firstTime_, lastTime_, fixTime_;
  double fixLatitude_ = 0, fixLongitude_ = 0;
  double latitudePerSecond_ = 0, longitudePerSecond_ = 0;
  bool moving_ = false;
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

sys::Status MergeAccessPoints(SurveyDb& db, const ImportSink& sink, int64_t walkId) {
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
    if (sys::Status merged = db.Execute(MERGE_ACCESS_POINT, params); !merged) return merged;
  }
  return {};
}

// Ends the walk's transaction for a failure of any kind, keeping its reason.
template <typename T>
sys::Failure Abandoned(SurveyDb& db, const sys::Result<T>& failure) {
  db.Rollback();
  return sys::Failure(failure.Reason());
}


// The walk's row as it stands: its piece so far, its unit, times and damage.
sys::Status UpdateWalk(SurveyDb& db, const ImportSink& sink, const PieceHashes& piece, uint64_t firstNew,
                       const kq3log::WalkOutcome& outcome, const std::string& unit, int64_t walkId) {
  const auto& damage = outcome.damage;
  // The identity the log holds comes first; --unit names a unit whose log holds none.
  const std::string unitName = !sink.Serial().empty() ? sink.Serial() : unit;
  const uint64_t end = std::max(sink.End(), firstNew);
  const std::vector<Value> walk = {piece.sha256,
                                   piece.startSha256,
                                   static_cast<int64_t>(end - firstNew),
                                   unitName,
                                   sink.Serial(),
                                   sink.Firmware(),
                                   OptionalTime(sink.FirstTime()),
                                   OptionalTime(sink.LastTime()),
                                   static_cast<int64_t>(sink.Records()),
                                   damage ? Value(static_cast<int64_t>(damage->offset)) : Value(std::monostate{}),
                                   damage ? Value(damage->reason) : Value(std::monostate{}),
                                   walkId};
  return db.Execute("UPDATE walks SET sha256 = ?, start_sha256 = ?, length = ?, unit = ?, serial = ?,"
                    " firmware = ?, first_time = ?, last_time = ?, records = ?, damaged_at = ?,"
                    " damage = ? WHERE id = ?",
                    walk);
}

sys::Result<std::string> ReadHeader(const std::string& path) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return sys::Failure(path + ": " + std::strerror(errno));
  std::string header(LOG_HEADER_BYTES, '\0');
  header.resize(std::fread(header.data(), 1, header.size(), file.get()));
  return header;
}

}  // namespace

sys::Result<ImportResult> ImportLog(SurveyDb& db, const std::string& path, const std::string& sha256,
                                    const kq3log::WalkSettings& settings, const std::string& unit,
                                    const FollowSettings* follow) {
  ImportResult result;
  if (sys::Status begun = db.Begin(); !begun) return Abandoned(db, begun);
  // The whole file, as walks of every kq3log knew their log (a followed log grows: no such hash).
  bool known = false;
  if (!follow) {
    if (sys::Status looked = db.Execute("SELECT id FROM walks WHERE sha256 = ?", {sha256}, [&known](const Row&) {
          known = true;
          return false;
        });
        !looked) {
      return Abandoned(db, looked);
    }
  }
  if (known) {
    db.Rollback();
    result.status = ImportStatus::AlreadyThere;
    result.knownWalks = {sha256.substr(0, 16)};
    return result;
  }
  std::error_code statFailed;
  const uint64_t size = std::filesystem::file_size(path, statFailed);
  if (statFailed) return Abandoned(db, sys::Status::Failure(path + ": " + statFailed.message()));
  auto firstNew = FirstNewByte(db, path, size, result.knownWalks);
  if (!firstNew) return Abandoned(db, firstNew);
  if (!follow && !result.knownWalks.empty() && *firstNew >= size) {
    db.Rollback();
    result.status = ImportStatus::AlreadyThere;
    return result;
  }
  auto header = ReadHeader(path);
  if (!header) return Abandoned(db, header);
  // The walk's own key is known only once its piece has been read; until then it holds a
  // stand-in no other walk can have.
  int64_t walkId = -1;
  const std::string standIn = (follow ? "following " + path : sha256) + "@" + std::to_string(*firstNew) + "@" +
                              std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  sys::Status added = db.Execute(
      "INSERT INTO walks (sha256, source, unit, serial, firmware, records) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
      {standIn, path, unit, std::string(), std::string(), int64_t{0}}, [&walkId](const Row& row) {
        if (const auto* id = std::get_if<int64_t>(&row[0])) walkId = *id;
        return false;
      });
  if (!added) return Abandoned(db, added);
  if (walkId < 0) return Abandoned(db, sys::Status::Failure("the new walk got no number"));

  PieceHasher piece;
  if (!piece.Ready()) return Abandoned(db, sys::Status::Failure("SHA-256 is not available"));
  piece.Add(reinterpret_cast<const uint8_t*>(header->data()), header->size());
  ImportSink sink(walkId, *firstNew, piece);
  auto rows = std::make_unique<RowPipe>(db);  // the log is read on this thread while it writes
  sink.WriteTo(rows.get());
  kq3log::WalkSettings walking = settings;

  // A followed log is committed every few seconds, each time as far as it was read: the walk's
  // piece grows, and an import started after a failure goes on from the last commit.
  sys::Status failed;
  volatile std::sig_atomic_t stop = 0;
  uint64_t committedRecords = 0;
  auto nextCommit = std::chrono::steady_clock::now();
  auto commitNow = [&]() -> sys::Status {
    if (sys::Status written = rows->Finish(); !written) return written;
    if (sink.Records() > committedRecords) {
      if (sys::Status updated = UpdateWalk(db, sink, piece.Hashes(), *firstNew, result.outcome, unit, walkId); !updated) {
        return updated;
      }
      if (sys::Status merged = MergeAccessPoints(db, sink, walkId); !merged) return merged;
      if (sys::Status committed = db.Commit(); !committed) return committed;
      committedRecords = sink.Records();
      // Later commits only add to this walk: the turn that guards the search for what is new is
      // not needed again, so units following into one server do not wait for each other.
      if (sys::Status begun = db.Begin(false); !begun) return begun;
    }
    rows = std::make_unique<RowPipe>(db);
    sink.WriteTo(rows.get());
    return {};
  };
  // Until it holds a whole start window, a piece is not committed: a log's first bytes (a time
  // stamp, the board's identity) can be another unit's as well, and a piece that short could be
  // taken for the other unit's.
  auto commitWhenDue = [&] {
    if (!failed || std::chrono::steady_clock::now() < nextCommit || piece.Length() < START_WINDOW) return;
    failed = commitNow();
    nextCommit = std::chrono::steady_clock::now() + std::chrono::seconds(follow->commitSeconds);
    if (!failed) stop = 1;
  };
  if (follow) {
    walking.follow = true;
    walking.stop = &stop;
    sink.AfterEachRecord(commitWhenDue);
    walking.caughtUp = [&] {
      commitWhenDue();
      if (sink.LogReplaced() || (follow->stop != nullptr && *follow->stop != 0)) stop = 1;
    };
  }
  result.outcome = kq3log::WalkLog(path, sink, walking);
  if (!failed) return Abandoned(db, failed);
  if (sys::Status written = rows->Finish(); !written) return Abandoned(db, written);
  if (sys::Status flushed = db.Flush(); !flushed) return Abandoned(db, flushed);
  if (result.outcome.NothingRead() && committedRecords == 0) {
    db.Rollback();
    result.status = ImportStatus::NothingRead;
    return result;
  }
  if (!result.knownWalks.empty() && sink.Records() == 0) {
    // What follows the pieces already held is not a whole record yet (a write cut short).
    db.Rollback();
    result.status = ImportStatus::AlreadyThere;
    return result;
  }
  const PieceHashes hashes = piece.Hashes();
  if (!follow) {
    bool pieceKnown = false;
    if (sys::Status looked = db.Execute("SELECT id FROM walks WHERE sha256 = ?", {hashes.sha256}, [&](const Row&) {
          pieceKnown = true;
          return false;
        });
        !looked) {
      return Abandoned(db, looked);
    }
    if (pieceKnown) {
      // The new bytes are a log imported on its own before, by a kq3log that kept no pieces.
      db.Rollback();
      result.status = ImportStatus::AlreadyThere;
      result.knownWalks.push_back(hashes.sha256.substr(0, 16));
      return result;
    }
  }
  if (sys::Status updated = UpdateWalk(db, sink, hashes, *firstNew, result.outcome, unit, walkId); !updated) {
    return Abandoned(db, updated);
  }
  if (sys::Status merged = MergeAccessPoints(db, sink, walkId); !merged) return Abandoned(db, merged);
  if (sys::Status committed = db.Commit(); !committed) return Abandoned(db, committed);
  result.counts = sink.Counts();
  result.counts.accessPoints = sink.AccessPoints().size();
  result.key = hashes.sha256.substr(0, 16);
  result.status = ImportStatus::Imported;
  result.logReplaced = sink.LogReplaced();
  return result;
}

}  // namespace kq3db

// kq3log wigle: access point sightings in the WiGLE CSV format (version 1.4), for wardriving
// maps and the WiGLE database.
//
// A row says: this network was heard at this position at this time. The board reports a position
// about once a second, while an access point beacons ten times a second, so between two GPS
// reports each access point gets one row, with its strongest level, at the position and UTC time
// of the report then current. Frames heard while the receiver has no 2D or 3D fix have no
// position worth mapping and are left out (and counted).
#include <cinttypes>

#include "kq3log/commands.h"
#include "kq3log/export_to_file.h"
#include "kq3log/sighting_table.h"
#include "kq3log/text_escape.h"
#include "logreader/record_types.h"

#ifndef KQ3_VERSION
#define KQ3_VERSION "0"
#endif

namespace kq3log {

namespace lr = logreader;

namespace {

constexpr char WIGLE_PRE_HEADER[] =
    "WigleWifi-1.4,appRelease=kq3log " KQ3_VERSION ",model=kq3,release=" KQ3_VERSION
    ",device=kq3,display=kq3,board=kq3,brand=kq3\n";
constexpr char WIGLE_HEADER[] =
    "MAC,SSID,AuthMode,FirstSeen,Channel,RSSI,CurrentLatitude,CurrentLongitude,AltitudeMeters,"
    "AccuracyMeters,Type\n";

class WigleSink : public ExportSink {
 public:
  explicit WigleSink(std::FILE* out) : out_(out) {
    std::fputs(WIGLE_PRE_HEADER, out_);
    std::fputs(WIGLE_HEADER, out_);
  }

  void OnRecord(const lr::LogRecord& record, const lr::LogContext& context) override {
    if (record.type == lr::MSG_GPS_RECORD) {
      WriteRows();
      return;
    }
    const auto heard = NetworkHeardIn(record, context);
    if (!heard) return;
    const lr::GpsFix* position = context.Position();
    if (position == nullptr) {
      ++withoutPosition_;
      return;
    }
    table_.Add(*heard, *position);
  }

  // The rows of the sightings since the latest GPS report.
  void Finish() override { WriteRows(); }
  void WriteRows() {
    for (const Sighting& s : table_.Entries()) {
      const lr::GpsFix& p = s.position;
      std::fprintf(out_, "%s,%s,%s,%04d-%02d-%02d %02d:%02d:%02d,%d,%d,%.7f,%.7f,%.1f,0,WIFI\n",
                   lr::MacColonText(s.bssid).c_str(), EscapeForCsv(s.ssid).c_str(), s.authMode.c_str(), p.year,
                   p.month, p.day, p.hour, p.minute, p.second, s.channel, s.bestRssiDbm, p.latitude, p.longitude,
                   p.heightM);
      ++rows_;
    }
    table_.Clear();
  }

  uint64_t LeftOut() const override { return withoutPosition_; }

 private:
  std::FILE* out_;
  SightingTable table_;
  uint64_t rows_ = 0;
  uint64_t withoutPosition_ = 0;
};

}  // namespace

int RunWigle(const CommandLine& line, const WalkSettings& settings) {
  return ExportToFile(line, settings, "access point frames heard without a GPS fix",
                      [](std::FILE* out) { return std::make_unique<WigleSink>(out); });
}

}  // namespace kq3log

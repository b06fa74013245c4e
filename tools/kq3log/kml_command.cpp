// kq3log kml: the walk as a KML document, for map viewers: the GPS track as a line, and each
// access point as a pin where it was heard strongest, open networks and protected ones in
// different colours.
//
// The track is written while the log is read; the pins, one per access point, follow at the end,
// so memory grows with the number of networks, never with the length of the log.
#include <cinttypes>

#include "kq3log/commands.h"
#include "kq3log/export_to_file.h"
#include "kq3log/sighting_table.h"
#include "kq3log/text_escape.h"
#include "logreader/record_types.h"

namespace kq3log {

namespace lr = logreader;

namespace {

constexpr char KML_HEAD[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "<Document>\n"
    "<name>%s</name>\n"
    "<Style id=\"track\"><LineStyle><color>ffff7f00</color><width>3</width></LineStyle></Style>\n"
    "<Style id=\"open\"><IconStyle><color>ff00c000</color></IconStyle></Style>\n"
    "<Style id=\"protected\"><IconStyle><color>ff0000e0</color></IconStyle></Style>\n";
constexpr char TRACK_HEAD[] =
    "<Placemark>\n<name>Track</name>\n<styleUrl>#track</styleUrl>\n"
    "<LineString>\n<tessellate>1</tessellate>\n<altitudeMode>clampToGround</altitudeMode>\n<coordinates>\n";
constexpr char TRACK_TAIL[] = "</coordinates>\n</LineString>\n</Placemark>\n";

class KmlSink : public ExportSink {
 public:
  KmlSink(std::FILE* out, const std::string& title) : out_(out) {
    std::fprintf(out_, KML_HEAD, EscapeForXml(title).c_str());
  }

  void OnRecord(const lr::LogRecord& record, const lr::LogContext& context) override {
    const lr::GpsFix* position = context.Position();
    if (record.type == lr::MSG_GPS_RECORD) {
      if (position != nullptr) AddTrackPoint(*position);
      return;
    }
    const auto heard = NetworkHeardIn(record, context);
    if (!heard) return;
    if (position == nullptr) {
      ++withoutPosition_;
      return;
    }
    table_.Add(*heard, *position);
  }

  void Finish() override {
    if (trackOpen_) std::fputs(TRACK_TAIL, out_);
    std::fputs("<Folder>\n<name>Access points</name>\n", out_);
    for (const Sighting& s : table_.Entries()) WritePin(s);
    std::fputs("</Folder>\n</Document>\n</kml>\n", out_);
  }

  uint64_t LeftOut() const override { return withoutPosition_; }

 private:
  void AddTrackPoint(const lr::GpsFix& p) {
    // A unit standing still reports the same place every second; one point says it.
    if (trackOpen_ && p.latitude == last_.latitude && p.longitude == last_.longitude) return;
    if (!trackOpen_) std::fputs(TRACK_HEAD, out_);
    trackOpen_ = true;
    last_ = p;
    std::fprintf(out_, "%.7f,%.7f,%.1f\n", p.longitude, p.latitude, p.heightM);
  }

  void WritePin(const Sighting& s) {
    const std::string name = s.ssid.empty() || s.ssid.find_first_not_of('\0') == std::string::npos
                                 ? lr::MacColonText(s.bssid)
                                 : EscapeForXml(s.ssid);
    const lr::GpsFix& p = s.position;
    std::fprintf(out_,
                 "<Placemark>\n<name>%s</name>\n"
                 "<description>%s  channel %d  %s  %d dBm at %04d-%02d-%02d %02d:%02d:%02d UTC</description>\n"
                 "<styleUrl>#%s</styleUrl>\n"
                 "<Point><coordinates>%.7f,%.7f,%.1f</coordinates></Point>\n</Placemark>\n",
                 name.c_str(), lr::MacColonText(s.bssid).c_str(), s.channel, lr::SecurityName(s.security),
                 s.bestRssiDbm, p.year, p.month, p.day, p.hour, p.minute, p.second,
                 s.security == lr::Security::Open ? "open" : "protected", p.longitude, p.latitude, p.heightM);
  }

  std::FILE* out_;
  SightingTable table_;
  bool trackOpen_ = false;
  lr::GpsFix last_;
  uint64_t withoutPosition_ = 0;
};

}  // namespace

int RunKml(const CommandLine& line, const WalkSettings& settings) {
  return ExportToFile(line, settings, "access point frames heard without a GPS fix", [&line](std::FILE* out) {
    return std::make_unique<KmlSink>(out, "kq3 walk: " + line.input);
  });
}

}  // namespace kq3log

/*
 * Turns JSON text into a checked Scenario, or into one line naming the first thing wrong.
 * ParseScenario walks the document from the top and hands each inner object to a Read function
 * through its own FieldReader. These readers all write into one FirstFault, and reading carries on
 * with fallback values after a fault. Only when the whole document has been read is the fault
 * looked at, and only a document without one goes on to CheckReferences, which compares addresses
 * across objects. No partly read scenario is returned.
 */
#include "boardsim/scene/scenario_loader.h"

#include "air/channel_plan.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace boardsim {
namespace {

using nlohmann::json;

// The first thing wrong with a scenario, shared by the readers of all its objects.
struct FirstFault {
  std::string text;  // empty while nothing is wrong
};

// Reads the fields of one JSON object and keeps the first thing wrong with it. Checking goes on
// after a fault with harmless defaults, so callers need not test after every field.
class FieldReader {
 public:
  // Keeps references to the object and the fault, so both must outlive the reader; ParseScenario
  // holds them until it returns. If the value is not an object, this reports it once and later
  // lookups find nothing, so each field takes its fallback.
  FieldReader(const json& object, std::string place, FirstFault& fault)
      : object_(object), place_(std::move(place)), fault_(fault) {
    if (!object_.is_object()) Fail("", "must be an object");
  }

  const std::string& Place() const { return place_; }
  // For the caller to whom a missing field means something other than a default value.
  bool Has(const char* key) const { return object_.is_object() && object_.contains(key); }

  double Number(const char* key, double fallback, double low, double high, bool required = false) {
    const json* v = Field(key, required);
    if (!v) return fallback;
    if (!v->is_number()) {
      Fail(key, "must be a number");
      return fallback;
    }
    const double x = v->get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(x >= low && x <= high)) {
      Fail(key, "must be from " + NumberText(low) + " to " + NumberText(high));
      return fallback;
    }
    return x;
  }

  int Whole(const char* key, int fallback, int low, int high, bool required = false) {
    const json* v = Field(key, required);
    if (!v) return fallback;
    // The type is tested first, so get runs only on an integer; 6.0 is refused because JSON stores
    // it as a floating-point number. The range is checked as long long, before the cast to int
    // could cut the value.
    if (!v->is_number_integer() || v->get<long long>() < low || v->get<long long>() > high) {
      Fail(key, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
      return fallback;
    }
    return static_cast<int>(v->get<long long>());
  }

  bool Flag(const char* key, bool fallback) {
    const json* v = Field(key, false);
    if (!v) return fallback;
    // No conversion: 1 and "true" are faults too.
    if (!v->is_boolean()) {
      Fail(key, "must be true or false");
      return fallback;
    }
    return v->get<bool>();
  }

  std::string Text(const char* key, const std::string& fallback, std::size_t maxBytes, bool required = false) {
    const json* v = Field(key, required);
    if (!v) return fallback;
    if (!v->is_string()) {
      Fail(key, "must be a text");
      return fallback;
    }
    std::string s = v->get<std::string>();
    // Counts bytes, not characters: an accented letter in UTF-8 takes two.
    if (s.size() > maxBytes) {
      Fail(key, "must be at most " + std::to_string(maxBytes) + " bytes");
      return fallback;
    }
    return s;
  }

  // Has no fallback parameter because an address is required wherever it is read. The zero address
  // returned after a fault never leaves the loader, since ParseScenario then refuses the document.
  MacAddress Mac(const char* key) {
    const json* v = Field(key, true);
    if (!v) return {};
    std::optional<MacAddress> mac = v->is_string() ? ParseMacAddress(v->get<std::string>()) : std::nullopt;
    if (!mac) {
      Fail(key, "must be an address like \"02:a0:b1:c2:d3:e4\"");
      return MacAddress{};
    }
    return *mac;
  }

  // The array under `key`, or an empty one when it is missing; anything else is a fault.
  const json& Array(const char* key) {
    // Static, because the function returns a reference that must stay valid after the call.
    // Callers can loop over the result without a test; for a missing list the loop runs zero
    // times.
    static const json empty = json::array();
    const json* v = Field(key, false);
    if (!v) return empty;
    if (!v->is_array()) {
      Fail(key, "must be a list");
      return empty;
    }
    return *v;
  }

  // Null means missing or of the wrong type, and only the second is a fault; the caller skips the
  // object either way.
  const json* Object(const char* key) {
    const json* v = Field(key, false);
    if (v && !v->is_object()) {
      Fail(key, "must be an object");
      return nullptr;
    }
    return v;
  }

  // Unknown fields are faults: a misspelt field would otherwise be silently ignored.
  void AllowOnly(const std::vector<const char*>& keys) {
    if (!object_.is_object()) return;
    // Holds strings rather than the pointers, which would be compared by address and not by text.
    std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, value] : object_.items()) {
      if (!known.count(key)) Fail(key.c_str(), "is not a known field");
    }
  }

  // A reader for an object inside this one, reporting into the same first fault.
  FieldReader Inner(const json& object, const std::string& place) const { return FieldReader(object, place, fault_); }

  void Fail(const char* key, const std::string& message) {
    // The first fault wins, so the order of the checks decides what the user reads. The readers
    // call AllowOnly before they read values, and a misspelt name is therefore reported ahead of a
    // bad value in the same object.
    if (!fault_.text.empty()) return;
    fault_.text = place_;
    // With an empty key the message names only the place, for faults of a whole object. Otherwise
    // it reads like: stations[2]: "mac": is missing.
    if (*key) fault_.text += std::string(": \"") + key + "\"";
    fault_.text += ": " + message;
  }

 private:
  // Returns a pointer into the document, or null when the caller should use its fallback. A field
  // set to JSON null counts as present, so it fails the caller's type test instead of taking the
  // default.
  const json* Field(const char* key, bool required) {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end()) {
      if (required) Fail(key, "is missing");
      return nullptr;
    }
    return &*it;
  }

  // A stream drops trailing zeros: 0.1 stays 0.1, where std::to_string would give 0.100000.
  static std::string NumberText(double x) {
    std::ostringstream s;
    s << x;
    return s.str();
  }

  const json& object_;
  std::string place_;
  FirstFault& fault_;
};

std::string Indexed(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

// The fields every transmitter has, and those of its kind.
std::vector<const char*> WithRadioFields(std::initializer_list<const char*> own) {
  std::vector<const char*> keys = {"mac", "levelDbm", "drift", "rates", "damagedShare", "echoes", "dataFramesPerSecond",
                                   "dataFrameBytes"};
  keys.insert(keys.end(), own.begin(), own.end());
  return keys;
}

// The profile spans 8 chips after the main path, about 727 ns; later echoes would fall outside it.
constexpr double MAX_ECHO_DELAY_NS = 700.0;

// The values already in `radio` serve as fallbacks, so the defaults live only in scenario.h. Rates
// and echoes differ: their fallbacks are described by what is read below.
void ReadRadio(FieldReader& r, Radio& radio) {
  radio.mac = r.Mac("mac");
  radio.levelDbm = r.Number("levelDbm", radio.levelDbm, -120, 0);
  if (const json* drift = r.Object("drift")) {
    FieldReader d = r.Inner(*drift, r.Place() + ".drift");
    d.AllowOnly({"depthDb", "periodSeconds"});
    radio.drift.depthDb = d.Number("depthDb", radio.drift.depthDb, 0, 40);
    radio.drift.periodS = d.Number("periodSeconds", radio.drift.periodS, 1, 86400);
  }
  if (const json* rates = r.Object("rates")) {
    FieldReader m = r.Inner(*rates, r.Place() + ".rates");
    m.AllowOnly({"1", "2", "5.5", "11"});
    const char* keys[] = {"1", "2", "5.5", "11"};
    double sum = 0;
    for (std::size_t i = 0; i < radio.rates.size(); ++i) {
      // The fallback is 0, not the default mix: once `rates` is given, a rate left out has no
      // share, so {"11": 1} sends everything at 11 Mbit/s.
      radio.rates[i] = m.Number(keys[i], 0.0, 0, 1e6);
      sum += radio.rates[i];
    }
    // RadioScene divides by this sum, so a mix of zeros must not get through.
    if (sum <= 0) m.Fail("", "must give at least one rate a share above 0");
  }
  radio.damagedShare = r.Number("damagedShare", radio.damagedShare, 0, 1);
  const json& echoes = r.Array("echoes");
  for (std::size_t i = 0; i < echoes.size(); ++i) {
    FieldReader e = r.Inner(echoes[i], Indexed(r.Place() + ".echoes", i));
    e.AllowOnly({"delayNs", "relativeDb"});
    Echo echo;
    // Required, as an echo has no natural delay. The longest, 700 ns, is 30.8 samples, so it peaks
    // near value 38.8 of the 44.
    echo.delayNs = e.Number("delayNs", 0, 0, MAX_ECHO_DELAY_NS, true);
    echo.relativeDb = e.Number("relativeDb", echo.relativeDb, -60, 0);
    radio.echoes.push_back(echo);
  }
  radio.dataFramesPerSecond = r.Number("dataFramesPerSecond", radio.dataFramesPerSecond, 0, 1000);
  radio.dataFrameBytes = r.Number("dataFrameBytes", radio.dataFrameBytes, 30, 2300);
}

AccessPoint ReadAccessPoint(FieldReader& r) {
  AccessPoint ap;
  r.AllowOnly(WithRadioFields({"ssid", "channel", "privacy", "hiddenSsid", "beaconIntervalTu", "countryCode", "position"}));
  ReadRadio(r, ap);
  if (const json* position = r.Object("position")) {
    FieldReader p = r.Inner(*position, r.Place() + ".position");
    p.AllowOnly({"latitude", "longitude", "levelAt1mDbm", "pathLossExponent", "shadowingDb", "shadowingMetres"});
    Placement placed;
    placed.latitudeDeg = p.Number("latitude", 0, -90, 90, true);
    placed.longitudeDeg = p.Number("longitude", 0, -180, 180, true);
    // Read only when present, so that levelAt1mDbm otherwise stays empty and RadioScene derives
    // the level from levelDbm. The -40 is used only after a fault.
    if (p.Has("levelAt1mDbm")) placed.levelAt1mDbm = p.Number("levelAt1mDbm", -40, -100, 30);
    placed.pathLossExponent = p.Number("pathLossExponent", placed.pathLossExponent, 1, 6);
    placed.shadowingDb = p.Number("shadowingDb", placed.shadowingDb, 0, 20);
    // PathLossField divides by this distance, so the lower limit of 1 also keeps it from being
    // zero.
    placed.shadowingMetres = p.Number("shadowingMetres", placed.shadowingMetres, 1, 1000);
    ap.position = placed;
  }
  // Required even with hiddenSsid set; an empty text passes. 32 bytes is the longest SSID 802.11
  // allows.
  ap.ssid = r.Text("ssid", "", 32, true);
  ap.channel = r.Whole("channel", 1, air::FIRST_CHANNEL, air::LAST_CHANNEL, true);
  ap.privacy = r.Flag("privacy", ap.privacy);
  ap.hiddenSsid = r.Flag("hiddenSsid", ap.hiddenSsid);
  // The lower limit keeps BeaconBytesPerSecond from dividing by zero.
  ap.beaconIntervalTu = r.Whole("beaconIntervalTu", ap.beaconIntervalTu, 20, 10000);
  ap.countryCode = r.Text("countryCode", "", 2);
  // Text only sets the upper limit, so a single letter is caught here; empty means no country.
  if (!ap.countryCode.empty() && ap.countryCode.size() != 2) r.Fail("countryCode", "must be two letters");
  return ap;
}

Station ReadStation(FieldReader& r) {
  Station sta;
  r.AllowOnly(WithRadioFields({"accessPoint", "probes"}));
  ReadRadio(r, sta);
  // Only the form of the address is checked here. Whether such an access point exists is left to
  // CheckReferences, when all of them have been read.
  sta.accessPoint = r.Mac("accessPoint");
  sta.probes = r.Flag("probes", sta.probes);
  return sta;
}

Interferer ReadInterferer(FieldReader& r) {
  Interferer in;
  r.AllowOnly({"kind", "centreMhz", "widthMhz", "levelDbm", "dutyCycle"});
  const std::string kind = r.Text("kind", "microwave", 20, true);
  if (kind == "microwave") {
    in.kind = InterfererKind::Microwave;
  } else if (kind == "narrowband") {
    in.kind = InterfererKind::Narrowband;
    // Set before widthMhz is read, so it becomes the fallback there: a narrowband source without a
    // width gets 1 MHz, not the 20 of the struct.
    in.widthMhz = 1.0;
  } else {
    r.Fail("kind", "must be \"microwave\" or \"narrowband\"");
  }
  in.centreMhz = r.Number("centreMhz", in.centreMhz, 2380, 2520, true);
  in.widthMhz = r.Number("widthMhz", in.widthMhz, 0.1, 100);
  in.levelDbm = r.Number("levelDbm", in.levelDbm, -120, 0);
  in.dutyCycle = r.Number("dutyCycle", in.dutyCycle, 0, 1);
  return in;
}

// "YYYY-MM-DDTHH:MM:SS" into the date and time fields of `fix`.
bool ParseStart(const std::string& text, boardkit::GpsFix& fix) {
  int y, mo, d, h, mi, s;
  char tail;
  // The seventh conversion catches anything after the seconds: "2026-06-15T09:30:00" converts six
  // fields and passes, a trailing Z makes it seven and fails. `fix` is written only after all
  // checks, so a refused text leaves it alone.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1980 || y > 2200) return false;
  fix.year = y, fix.month = mo, fix.day = d, fix.hour = h, fix.minute = mi, fix.second = s;
  return true;
}

GpsTrack ReadGps(FieldReader& r) {
  GpsTrack gps;
  r.AllowOnly({"track", "loop", "start", "fix", "satellites", "idTag"});
  const json& track = r.Array("track");
  // Covers a missing track as well, since Array gives an empty list for it. If the track was no
  // list at all, that earlier fault is the one kept.
  if (track.empty()) r.Fail("track", "must list at least one point");
  for (std::size_t i = 0; i < track.size(); ++i) {
    FieldReader p = r.Inner(track[i], Indexed(r.Place() + ".track", i));
    p.AllowOnly({"atSeconds", "latitude", "longitude", "heightM"});
    TrackPoint point;
    point.atS = p.Number("atSeconds", 0, 0, 1e7, true);
    point.latitudeDeg = p.Number("latitude", 0, -90, 90, true);
    point.longitudeDeg = p.Number("longitude", 0, -180, 180, true);
    point.heightM = p.Number("heightM", 0, -500, 10000);
    // Strictly later, because GpsFixAt divides by the time between neighbouring points and
    // searches them in order.
    if (!gps.points.empty() && point.atS <= gps.points.back().atS) p.Fail("atSeconds", "must be later than the point before");
    gps.points.push_back(point);
  }
  gps.loop = r.Flag("loop", gps.loop);
  const std::string start = r.Text("start", "now", 32);
  gps.startNow = start == "now";
  // The text is parsed only when it is not "now", which is also the fallback; gps.start then keeps
  // its default and must not be used.
  if (!gps.startNow && !ParseStart(start, gps.start)) r.Fail("start", "must be \"now\" or a time like \"2026-06-15T09:30:00\"");
  const std::string fix = r.Text("fix", "3d", 20);
  if (fix == "3d") gps.fixCode = boardkit::GpsFixCode::Fix3d;
  else if (fix == "2d") gps.fixCode = boardkit::GpsFixCode::Fix2d;
  else if (fix == "hold") gps.fixCode = boardkit::GpsFixCode::PositionHold;
  else if (fix == "propagate") gps.fixCode = boardkit::GpsFixCode::Propagate;
  else if (fix == "acquiring") gps.fixCode = boardkit::GpsFixCode::Acquiring;
  else if (fix == "badGeometry") gps.fixCode = boardkit::GpsFixCode::BadGeometry;
  else r.Fail("fix", "must be one of \"3d\", \"2d\", \"hold\", \"propagate\", \"acquiring\", \"badGeometry\"");
  // 12 is also the limit GpsFixAt puts on the visible satellites, so tracked ones never outnumber
  // them.
  gps.satellites = r.Whole("satellites", gps.satellites, 0, 12);
  gps.idTag = r.Text("idTag", gps.idTag, 6);
  return gps;
}

ScenarioEvent ReadEvent(FieldReader& r) {
  ScenarioEvent ev;
  r.AllowOnly({"atSeconds", "kind", "mac"});
  ev.atS = r.Number("atSeconds", 0, 0, 1e7, true);
  const std::string kind = r.Text("kind", "lowBattery", 20, true);
  if (kind == "lowBattery") {
    ev.kind = EventKind::LowBattery;
  } else if (kind == "appear" || kind == "leave") {
    ev.kind = kind == "appear" ? EventKind::Appear : EventKind::Leave;
    // A low-battery event concerns no transmitter, so the address is required only here and
    // CheckReferences passes over that kind.
    ev.mac = r.Mac("mac");
  } else {
    r.Fail("kind", "must be \"lowBattery\", \"appear\" or \"leave\"");
  }
  return ev;
}

// Rules between fields: every address once, stations on known access points, events on known
// transmitters.
sys::Status CheckReferences(const Scenario& s) {
  // macs collects access points and stations together, so no two transmitters share an address;
  // apMacs keeps a station from naming another station as its access point. Both must be filled
  // before the events are checked.
  std::set<MacAddress> macs;
  std::set<MacAddress> apMacs;
  for (std::size_t i = 0; i < s.accessPoints.size(); ++i) {
    if (!macs.insert(s.accessPoints[i].mac).second) return sys::Failure(Indexed("accessPoints", i) + ": \"mac\": is used twice");
    apMacs.insert(s.accessPoints[i].mac);
  }
  for (std::size_t i = 0; i < s.stations.size(); ++i) {
    if (!macs.insert(s.stations[i].mac).second) return sys::Failure(Indexed("stations", i) + ": \"mac\": is used twice");
    if (!apMacs.count(s.stations[i].accessPoint)) {
      return sys::Failure(Indexed("stations", i) + ": \"accessPoint\": names no access point of the scenario");
    }
  }
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    const ScenarioEvent& ev = s.events[i];
    if (ev.kind != EventKind::LowBattery && !macs.count(ev.mac)) {
      return sys::Failure(Indexed("events", i) + ": \"mac\": names no transmitter of the scenario");
    }
  }
  return {};
}

std::string LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') ++line, column = 1;
    else ++column;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

ScenarioLoad ParseScenario(std::string_view jsonText, const std::string& sourceName) {
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    // Only a syntax error has a position in the text; later faults are located by field name
    // instead.
    return sys::Failure(sourceName + ": " + LineAndColumn(jsonText, e.byte) + ": not valid JSON");
  }

  Scenario s;
  FirstFault fault;
  FieldReader r(root, "scenario", fault);
  r.AllowOnly({"name", "board", "noiseFloorDbm", "noiseSigmaDb", "accessPoints", "stations", "interferers", "gps",
               "events", "lineNoise"});
  s.name = r.Text("name", s.name, 200);
  if (const json* board = r.Object("board")) {
    FieldReader b = r.Inner(*board, "board");
    b.AllowOnly({"firmware", "serial"});
    s.firmwareVersion = b.Text("firmware", s.firmwareVersion, 31);
    s.serialNumber = b.Text("serial", s.serialNumber, 31);
  }
  s.noiseFloorDbm = r.Number("noiseFloorDbm", s.noiseFloorDbm, -120, -40);
  s.noiseSigmaDb = r.Number("noiseSigmaDb", s.noiseSigmaDb, 0, 20);
  const json& aps = r.Array("accessPoints");
  for (std::size_t i = 0; i < aps.size(); ++i) {
    // A named reader, because the Read functions take a non-const reference, which a temporary
    // cannot bind to.
    FieldReader a = r.Inner(aps[i], Indexed("accessPoints", i));
    s.accessPoints.push_back(ReadAccessPoint(a));
  }
  const json& stations = r.Array("stations");
  for (std::size_t i = 0; i < stations.size(); ++i) {
    FieldReader a = r.Inner(stations[i], Indexed("stations", i));
    s.stations.push_back(ReadStation(a));
  }
  const json& interferers = r.Array("interferers");
  for (std::size_t i = 0; i < interferers.size(); ++i) {
    FieldReader a = r.Inner(interferers[i], Indexed("interferers", i));
    s.interferers.push_back(ReadInterferer(a));
  }
  if (const json* gps = r.Object("gps")) {
    FieldReader g = r.Inner(*gps, "gps");
    // Without this assignment s.gps stays empty, which RadioScene takes as having no track.
    s.gps = ReadGps(g);
  }
  const json& events = r.Array("events");
  for (std::size_t i = 0; i < events.size(); ++i) {
    FieldReader a = r.Inner(events[i], Indexed("events", i));
    s.events.push_back(ReadEvent(a));
  }
  if (const json* noise = r.Object("lineNoise")) {
    FieldReader n = r.Inner(*noise, "lineNoise");
    n.AllowOnly({"unusedTypeEverySeconds", "badChecksumEverySeconds"});
    s.lineNoise.unusedTypeEveryS = n.Number("unusedTypeEverySeconds", s.lineNoise.unusedTypeEveryS, 0, 86400);
    s.lineNoise.badChecksumEveryS = n.Number("badChecksumEverySeconds", s.lineNoise.badChecksumEveryS, 0, 86400);
  }
  // Must come before CheckReferences: two unreadable addresses both become zero and would be
  // reported as used twice, hiding the real fault.
  if (!fault.text.empty()) return sys::Failure(sourceName + ": " + fault.text);
  if (const sys::Status references = CheckReferences(s); !references) return sys::Failure(sourceName + ": " + references.Reason());
  return s;
}

ScenarioLoad LoadScenarioFile(const std::string& path) {
  // Binary, so that no line-end conversion shifts the byte positions used in error messages.
  std::ifstream in(path, std::ios::binary);
  if (!in) return sys::Failure(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // Tells a failed read from an empty file: the latter sets no bad bit here and is then refused by
  // ParseScenario as invalid JSON.
  if (in.bad()) return sys::Failure(path + ": cannot be read");
  return ParseScenario(text.str(), path);
}

}  // namespace boardsim

/*
 * Turns a selection of the survey's observations into a map file: an interpolated coverage grid as
 * PNG or GeoJSON, or KML pins where access points were heard best. WriteMap drives it: it settles
 * the form, fits access point positions when asked, then either writes pins straight from a query
 * or has BuildCoverage make a grid for a writer. BuildCoverage queries the observations with one
 * set of conditions and parameters, first for the extent that sizes the grid, then to fill it. The
 * fitted positions are handed to whichever writer runs.
 */
#include "kq3log/db/coverage_map.h"

#include <cinttypes>
#include <cmath>
#include <nlohmann/json.hpp>

#include "kq3log/output_file.h"
#include "kq3log/text_escape.h"

namespace kq3db {

namespace {

// The condition the selection puts on access points `a`, with its one parameter.
std::string AccessPointFilter(const MapSelection& s, std::vector<Value>& params) {
  // The placeholder and its value are added together, and All adds neither, so the count of values
  // keeps matching the text.
  switch (s.kind) {
    case MapSelection::Kind::Address: params.push_back(s.text); return " WHERE a.address = ?";
    case MapSelection::Kind::Ssid: params.push_back(s.text); return " WHERE a.ssid = ?";
    case MapSelection::Kind::Channel: params.push_back(static_cast<int64_t>(s.channel)); return " WHERE a.channel = ?";
    case MapSelection::Kind::All: break;
  }
  return "";
}

// Accepts a number stored either as a real or as an integer; anything else, null included, becomes
// NaN.
double AsReal(const Value& v) {
  if (const auto* r = std::get_if<double>(&v)) return *r;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return NAN;
}

// Only the text is lowered, so the ending must be given in lower case: "MAP.KML" matches ".kml".
bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  }
  return true;
}

// The located access points as GeoJSON features: a point and its ellipse, each said what it is.
void WriteLocatedFeatures(std::FILE* out, const std::vector<LocatedAccessPoint>& located, bool& first) {
  constexpr int ELLIPSE_POINTS = 48;
  for (const LocatedAccessPoint& ap : located) {
    const ApEstimate& e = ap.estimate;
    nlohmann::json properties = {{"kind", "estimated position"}, {"address", ap.address}, {"ssid", ap.ssid},
                                 {"observations", e.observations}, {"places", e.places}, {"exponent", e.exponent},
                                 {"centroid", {ap.centroidLongitude, ap.centroidLatitude}}};
    // Without a finite major axis the error fields are left out; the JSON library would write a
    // non-finite number as null.
    if (std::isfinite(e.majorM)) {
      properties["error_major_m"] = e.majorM;
      properties["error_minor_m"] = e.minorM;
      properties["error_bearing_deg"] = e.majorBearingDeg;
    }
    const nlohmann::json point = {{"type", "Feature"}, {"properties", properties},
                                  {"geometry", {{"type", "Point"}, {"coordinates", {ap.longitude, ap.latitude}}}}};
    // By default dump throws on bytes that are not valid UTF-8; replace puts U+FFFD there, so an
    // odd SSID does not stop the map. The comma depends on whether any cell or point was written
    // before.
    std::fprintf(out, "%s\n%s", first ? "" : ",",
                 point.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    first = false;
    const auto outline = EllipseOutline(ap, ELLIPSE_POINTS);
    // The outline is empty when the fit gave no finite ellipse; the point above then stands alone.
    if (outline.empty()) continue;
    nlohmann::json ring = nlohmann::json::array();
    // EllipseOutline gives latitude first, GeoJSON wants longitude first. It steps from 0 to 48
    // inclusive, so the ring has 49 positions and ends at the angle it began at.
    for (const auto& [latitude, longitude] : outline) ring.push_back({longitude, latitude});
    const nlohmann::json ellipse = {{"type", "Feature"},
                                    {"properties", {{"kind", "95 % error ellipse"}, {"address", ap.address}}},
                                    {"geometry", {{"type", "Polygon"}, {"coordinates", {ring}}}}};
    std::fprintf(out, ",\n%s", ellipse.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  }
}

sys::Status WriteGeoJson(const CoverageGrid& grid, const std::string& title, const std::string& path,
                         const std::vector<LocatedAccessPoint>& located) {
  kq3log::OutputFile output(path);
  if (sys::Status opened = output.Open(); !opened) return opened;
  std::FILE* out = output.Stream();
  // Dumping the title as a JSON string gives it its quotes and escapes, so it goes into the format
  // below without quotes of its own.
  const std::string name = nlohmann::json(title).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The features are printed as the grid is walked rather than gathered in one JSON object, which
  // for a grid of 2000 by 2000 cells would hold millions of them in memory.
  std::fprintf(out, "{\"type\":\"FeatureCollection\",\"name\":%s,\"cellMetres\":%.3f,\"features\":[", name.c_str(),
               grid.CellMetres());
  bool first = true;
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const double level = grid.Level(column, row);
      if (std::isnan(level)) continue;
      // Corners come from the cell index and the next one, so neighbouring squares share the same
      // edge values and leave no gap.
      const double w = grid.LongitudeAt(column), e = grid.LongitudeAt(column + 1);
      const double s = grid.LatitudeAt(row), n = grid.LatitudeAt(row + 1);
      // The ring runs counter-clockwise from the south-west corner and repeats it at the end, as
      // GeoJSON asks of an outer ring. Seven decimals of a degree are about a centimetre.
      std::fprintf(out,
                   "%s\n{\"type\":\"Feature\",\"properties\":{\"level_dbm\":%.1f,\"observed\":%s},"
                   "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[%.7f,%.7f],[%.7f,%.7f],[%.7f,%.7f],"
                   "[%.7f,%.7f],[%.7f,%.7f]]]}}",
                   first ? "" : ",", level, grid.Observed(column, row) ? "true" : "false", w, s, e, s, e, n, w, n, w, s);
      first = false;
    }
  }
  // The flag goes along so that the first located point gets a comma only if a cell came before
  // it.
  WriteLocatedFeatures(out, located, first);
  std::fputs("\n]}\n", out);
  return output.Commit();
}

// The best place of each selected access point: its strongest frame heard with a position (in
// the walks, times and area asked for: the conditions go where the mark is).
constexpr char BEST_PLACES_BEFORE[] =
    "WITH ranked AS ("
    "  SELECT o.address, o.level, o.latitude, o.longitude,"
    "   ROW_NUMBER() OVER (PARTITION BY o.address ORDER BY o.level DESC,"
    "    CASE WHEN o.time IS NULL THEN 1 ELSE 0 END, o.time, o.latitude, o.longitude) AS place"
    "  FROM observations o JOIN walks w ON w.id = o.walk_id WHERE o.latitude IS NOT NULL";
// Only the row ranked first for an address is kept. Equal levels are ranked by time, frames
// without a time last, then by position, so the same data gives the same pin. The inner join drops
// access points that have no positioned frame among those asked for.
constexpr char BEST_PLACES_AFTER[] =
    ")"
    " SELECT a.address, a.ssid, a.channel, a.protection, b.level, b.latitude, b.longitude"
    " FROM access_points a JOIN ranked b ON b.address = a.address AND b.place = 1";

// How many pins were written, or why none could be.
sys::Result<uint64_t> WritePins(SurveyDb& db, const SurveyFilter& filter, const std::string& path,
                                const std::vector<LocatedAccessPoint>& located) {
  const MapSelection& selection = filter.selection;
  kq3log::OutputFile output(path);
  if (sys::Status opened = output.Open(); !opened) return sys::Failure(opened.Reason());
  std::FILE* out = output.Stream();
  // KML colours run alpha, blue, green, red: ff00c000 is an opaque green and ff0000e0 a red.
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
               "<Document>\n<name>%s</name>\n"
               "<Style id=\"open\"><IconStyle><color>ff00c000</color></IconStyle></Style>\n"
               "<Style id=\"protected\"><IconStyle><color>ff0000e0</color></IconStyle></Style>\n"
               "<Folder>\n<name>Where each access point was heard best</name>\n",
               kq3log::EscapeForXml("kq3 survey: " + SelectionText(selection)).c_str());
  std::vector<Value> params;
  const std::string sql = BEST_PLACES_BEFORE + PlaceConditions(filter, params) + BEST_PLACES_AFTER +
                          AccessPointFilter(selection, params) + " ORDER BY a.address";
  uint64_t pins = 0;
  sys::Status read = db.Execute(sql, params, [&](const Row& row) {
    const std::string address = std::get<std::string>(row[0]);
    const std::string ssid = std::get<std::string>(row[1]);
    const std::string protection = std::get<std::string>(row[3]);
    // The SSID is UTF-8 already; only the markup characters need escaping.
    std::string name;
    // An access point that hides its name is labelled with its address instead.
    for (char c : ssid.empty() ? address : ssid) {
      switch (c) {
        case '&': name += "&amp;"; break;
        case '<': name += "&lt;"; break;
        case '>': name += "&gt;"; break;
        // Control characters become '?', since XML 1.0 forbids most of them. The cast matters
        // where char is signed: bytes of 0x80 and up would be negative, count as below 0x20, and
        // spoil each multi-byte UTF-8 character.
        default: name.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
      }
    }
    // KML wants longitude before latitude, hence column 6 before column 5.
    std::fprintf(out,
                 "<Placemark>\n<name>%s</name>\n<description>%s  channel %" PRId64 "  %s  %.0f dBm</description>\n"
                 "<styleUrl>#%s</styleUrl>\n<Point><coordinates>%.7f,%.7f,0</coordinates></Point>\n</Placemark>\n",
                 name.c_str(), address.c_str(), std::get<int64_t>(row[2]), protection.c_str(), AsReal(row[4]),
                 protection == "Open" ? "open" : "protected", AsReal(row[6]), AsReal(row[5]));
    ++pins;
    return true;
  });
  if (!read) return sys::Failure(read.Reason());
  // An empty map is no map, as for the heat maps: nothing is written and the user is told.
  if (pins == 0) return sys::Failure("no access point of " + SelectionText(selection) + " was heard with a position");
  std::fputs("</Folder>\n", out);
  if (!located.empty()) {
    std::fputs("<Folder>\n<name>Where each access point stands (estimated, with its 95 % error ellipse)</name>\n", out);
    for (const LocatedAccessPoint& ap : located) {
      const std::string name = kq3log::EscapeForXml(ap.ssid.empty() ? ap.address : ap.ssid);
      std::fprintf(out,
                   "<Placemark>\n<name>%s (estimated)</name>\n<description>%s  %.1f x %.1f m</description>\n"
                   "<Point><coordinates>%.7f,%.7f,0</coordinates></Point>\n</Placemark>\n",
                   name.c_str(), ap.address.c_str(), ap.estimate.majorM, ap.estimate.minorM, ap.longitude, ap.latitude);
      const auto outline = EllipseOutline(ap, 48);
      // With no finite ellipse the access point keeps its pin and gets no line.
      if (outline.empty()) continue;
      std::fprintf(out, "<Placemark>\n<name>%s: 95 %% error ellipse</name>\n<LineString><coordinates>", name.c_str());
      for (const auto& [latitude, longitude] : outline) std::fprintf(out, "%.7f,%.7f,0 ", longitude, latitude);
      std::fputs("</coordinates></LineString>\n</Placemark>\n", out);
    }
    std::fputs("</Folder>\n", out);
  }
  std::fputs("</Document>\n</kml>\n", out);
  if (sys::Status written = output.Commit(); !written) return sys::Failure(written.Reason());
  return pins;
}

}  // namespace

// Standard output has no ending to go by, so it gets PNG. Unknown tells the caller that the name
// decides nothing.
MapForm MapFormOf(const std::string& path) {
  if (kq3log::IsStandardOutput(path) || EndsWith(path, ".png")) return MapForm::Png;
  if (EndsWith(path, ".geojson") || EndsWith(path, ".json")) return MapForm::GeoJson;
  if (EndsWith(path, ".kml")) return MapForm::Kml;
  return MapForm::Unknown;
}

namespace {

// The walks the selection's positioned observations come from, for a message.
sys::Result<std::string> WalksOf(SurveyDb& db, const std::string& conditions, const std::vector<Value>& params) {
  constexpr int NAMED = 4;
  std::string walks;
  int count = 0;
  // The conditions and the parameters must come from the same ObservationConditions call, as the
  // placeholders are filled by position. The two minima are the south-west corner of a walk's
  // observations, not necessarily a spot where something was heard.
  const std::string sql =
      "SELECT substr(w.sha256, 1, 16), MIN(o.latitude), MIN(o.longitude) FROM observations o"
      " JOIN walks w ON w.id = o.walk_id WHERE o.latitude IS NOT NULL" + conditions +
      " GROUP BY w.sha256 ORDER BY w.sha256";
  sys::Status read = db.Execute(sql, params, [&](const Row& row) {
    // Counting goes on past the named walks so that the rest can be summed up: six walks give four
    // names and "and 2 more".
    if (count++ < NAMED) {
      char place[48];
      std::snprintf(place, sizeof place, " (%.2f, %.2f)", AsReal(row[1]), AsReal(row[2]));
      walks += (walks.empty() ? "" : ", ") + std::get<std::string>(row[0]) + place;
    }
    return true;
  });
  if (!read) return sys::Failure(read.Reason());
  if (count > NAMED) walks += " and " + std::to_string(count - NAMED) + " more";
  return (count == 1 ? "walk " : "walks ") + walks;
}

}  // namespace

// A selection with no positioned observation is not a failure here: it gives a small blank grid
// with a count of zero, which WriteMap turns into a message. The parameters are filled once and
// serve each query, since each holds the same filter text once.
sys::Result<std::unique_ptr<CoverageGrid>> BuildCoverage(SurveyDb& db, const MapSettings& settings) {
  std::vector<Value> params;
  const std::string filter = ObservationConditions(settings.filter, params);
  GeoBounds bounds;
  bool any = false;
  const std::string extent =
      "SELECT MIN(o.latitude), MAX(o.latitude), MIN(o.longitude), MAX(o.longitude) FROM observations o"
      " JOIN walks w ON w.id = o.walk_id WHERE o.latitude IS NOT NULL" + filter;
  if (sys::Status read = db.Execute(extent, params, [&](const Row& row) {
        // An aggregate without GROUP BY gives one row even when nothing matches; its minimum is
        // then null, which is how an empty selection shows.
        any = !std::holds_alternative<std::monostate>(row[0]);
        // The query's columns follow the order of the fields of GeoBounds: south, north, west,
        // east.
        if (any) bounds = {AsReal(row[0]), AsReal(row[1]), AsReal(row[2]), AsReal(row[3])};
        return false;
      });
      !read) {
    return sys::Failure(read.Reason());
  }
  if (any) {
    const double middle = (bounds.south + bounds.north) / 2 * 3.14159265358979323846 / 180;
    const double widthM = (bounds.east - bounds.west) * METRES_PER_DEGREE_LATITUDE * std::cos(middle);
    const double heightM = (bounds.north - bounds.south) * METRES_PER_DEGREE_LATITUDE;
    // Checked before the grid is made. One network name can be heard in towns far apart, and a
    // grid over both would have coarse cells and be mostly blank. The longer side counts: half a
    // degree of latitude is 55660 m, reported as "56 km".
    if (std::max(widthM, heightM) > FARTHEST_MAP_METRES) {
      auto walks = WalksOf(db, filter, params);
      if (!walks) return sys::Failure(walks.Reason());
      char span[64];
      std::snprintf(span, sizeof span, "%.0f km", std::max(widthM, heightM) / 1000);
      return sys::Failure(SelectionText(settings.filter.selection) + " was heard " + span +
                          " apart, in " + *walks + ": choose a place with --walk or --bbox");
    }
  }
  // Without observations the bounds are still zero, and the second query is skipped.
  auto grid = std::make_unique<CoverageGrid>(bounds, settings.cellMetres);
  if (any) {
    const std::string points =
        "SELECT o.latitude, o.longitude, o.level FROM observations o JOIN walks w ON w.id = o.walk_id"
        " WHERE o.latitude IS NOT NULL" + filter;
    if (sys::Status read = db.Execute(points, params, [&](const Row& row) {
          grid->Add(AsReal(row[0]), AsReal(row[1]), AsReal(row[2]));
          return true;
        });
        !read) {
      return sys::Failure(read.Reason());
    }
  }
  // Has to come after the last Add: the levels that the writers read are blank before it.
  grid->Interpolate();
  return grid;
}

sys::Result<std::string> WriteMap(SurveyDb& db, const MapSettings& settings, const std::string& path) {
  // A form set by the caller wins over the file name's ending.
  const MapForm form = settings.form != MapForm::Unknown ? settings.form : MapFormOf(path);
  std::vector<LocatedAccessPoint> located;
  // The fits come before a writer runs, so a failed query for them ends the call before the output
  // is opened.
  if (settings.locate) {
    auto positions = LocateAccessPoints(db, settings.filter);
    if (!positions) return sys::Failure(positions.Reason());
    located = *std::move(positions);
  }
  // Pins need no grid, so this way returns early and the limit on how far apart the observations
  // lie does not apply to it.
  if (form == MapForm::Kml) {
    auto pins = WritePins(db, settings.filter, path, located);
    if (!pins) return sys::Failure(pins.Reason());
    return std::to_string(*pins) + " access points where they were heard best";
  }
  auto grid = BuildCoverage(db, settings);
  if (!grid) return sys::Failure(grid.Reason());
  const std::string title = SelectionText(settings.filter.selection);
  // Stops before a writer runs, so an empty selection does not produce a blank picture.
  if ((*grid)->Observations() == 0) return sys::Failure("nothing heard with a position for " + title);
  sys::Status written = form == MapForm::Png ? WriteCoveragePng(**grid, title, path, located)
                                              : WriteGeoJson(**grid, title, path, located);
  if (!written) return sys::Failure(written.Reason());
  char text[160];
  // The text is bounded by the buffer: a very long title cuts the message short instead of
  // overrunning it.
  std::snprintf(text, sizeof text, "%" PRIu64 " observations of %s on %d x %d cells of %.1f m",
                (*grid)->Observations(), title.c_str(), (*grid)->Columns(), (*grid)->Rows(), (*grid)->CellMetres());
  return std::string(text);
}

}  // namespace kq3db

#include "kq3log/db/coverage_map.h"

#include <cinttypes>
#include <cmath>
#include <nlohmann/json.hpp>

#include "kq3log/output_file.h"
#include "kq3log/text_escape.h"

namespace kq3db {

namespace {

// The condition a selection puts on observations `o`, with its one parameter.
std::string ObservationFilter(const MapSelection& s, std::vector<Value>& params) {
  switch (s.kind) {
    case MapSelection::Kind::Address: params.push_back(s.text); return " AND o.address = ?";
    case MapSelection::Kind::Ssid:
      params.push_back(s.text);
      return " AND o.address IN (SELECT address FROM access_points WHERE ssid = ?)";
    case MapSelection::Kind::Channel: params.push_back(static_cast<int64_t>(s.channel)); return " AND o.channel = ?";
    case MapSelection::Kind::All: break;
  }
  return "";
}

std::string AccessPointFilter(const MapSelection& s, std::vector<Value>& params) {
  switch (s.kind) {
    case MapSelection::Kind::Address: params.push_back(s.text); return " WHERE a.address = ?";
    case MapSelection::Kind::Ssid: params.push_back(s.text); return " WHERE a.ssid = ?";
    case MapSelection::Kind::Channel: params.push_back(static_cast<int64_t>(s.channel)); return " WHERE a.channel = ?";
    case MapSelection::Kind::All: break;
  }
  return "";
}

double AsReal(const Value& v) {
  if (const auto* r = std::get_if<double>(&v)) return *r;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return NAN;
}

bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  }
  return true;
}

std::string WriteGeoJson(const CoverageGrid& grid, const std::string& title, const std::string& path) {
  kq3log::OutputFile output(path);
  if (std::string error = output.Open(); !error.empty()) return error;
  std::FILE* out = output.Stream();
  const std::string name = nlohmann::json(title).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(out, "{\"type\":\"FeatureCollection\",\"name\":%s,\"cellMetres\":%.3f,\"features\":[", name.c_str(),
               grid.CellMetres());
  bool first = true;
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const double level = grid.Level(column, row);
      if (std::isnan(level)) continue;
      const double w = grid.LongitudeAt(column), e = grid.LongitudeAt(column + 1);
      const double s = grid.LatitudeAt(row), n = grid.LatitudeAt(row + 1);
      std::fprintf(out,
                   "%s\n{\"type\":\"Feature\",\"properties\":{\"level_dbm\":%.1f,\"observed\":%s},"
                   "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[%.7f,%.7f],[%.7f,%.7f],[%.7f,%.7f],"
                   "[%.7f,%.7f],[%.7f,%.7f]]]}}",
                   first ? "" : ",", level, grid.Observed(column, row) ? "true" : "false", w, s, e, s, e, n, w, n, w, s);
      first = false;
    }
  }
  std::fputs("\n]}\n", out);
  return output.Commit();
}

// The best place of each selected access point: its strongest frame heard with a position.
constexpr char BEST_PLACES[] =
    "WITH ranked AS ("
    "  SELECT o.address, o.level, o.latitude, o.longitude,"
    "   ROW_NUMBER() OVER (PARTITION BY o.address ORDER BY o.level DESC,"
    "    CASE WHEN o.time IS NULL THEN 1 ELSE 0 END, o.time, o.latitude, o.longitude) AS place"
    "  FROM observations o WHERE o.latitude IS NOT NULL)"
    " SELECT a.address, a.ssid, a.channel, a.protection, b.level, b.latitude, b.longitude"
    " FROM access_points a JOIN ranked b ON b.address = a.address AND b.place = 1";

std::string WritePins(SurveyDb& db, const MapSelection& selection, const std::string& path, uint64_t& pins) {
  kq3log::OutputFile output(path);
  if (std::string error = output.Open(); !error.empty()) return error;
  std::FILE* out = output.Stream();
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
               "<Document>\n<name>%s</name>\n"
               "<Style id=\"open\"><IconStyle><color>ff00c000</color></IconStyle></Style>\n"
               "<Style id=\"protected\"><IconStyle><color>ff0000e0</color></IconStyle></Style>\n"
               "<Folder>\n<name>Where each access point was heard best</name>\n",
               kq3log::EscapeForXml("kq3 survey: " + SelectionText(selection)).c_str());
  std::vector<Value> params;
  const std::string sql = BEST_PLACES + AccessPointFilter(selection, params) + " ORDER BY a.address";
  pins = 0;
  const bool ok = db.Execute(sql, params, [&](const Row& row) {
    const std::string address = std::get<std::string>(row[0]);
    const std::string ssid = std::get<std::string>(row[1]);
    const std::string protection = std::get<std::string>(row[3]);
    // The SSID is UTF-8 already; only the markup characters need escaping.
    std::string name;
    for (char c : ssid.empty() ? address : ssid) {
      switch (c) {
        case '&': name += "&amp;"; break;
        case '<': name += "&lt;"; break;
        case '>': name += "&gt;"; break;
        default: name.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
      }
    }
    std::fprintf(out,
                 "<Placemark>\n<name>%s</name>\n<description>%s  channel %" PRId64 "  %s  %.0f dBm</description>\n"
                 "<styleUrl>#%s</styleUrl>\n<Point><coordinates>%.7f,%.7f,0</coordinates></Point>\n</Placemark>\n",
                 name.c_str(), address.c_str(), std::get<int64_t>(row[2]), protection.c_str(), AsReal(row[4]),
                 protection == "Open" ? "open" : "protected", AsReal(row[6]), AsReal(row[5]));
    ++pins;
    return true;
  });
  if (!ok) return db.Error();
  std::fputs("</Folder>\n</Document>\n</kml>\n", out);
  return output.Commit();
}

}  // namespace

MapForm MapFormOf(const std::string& path) {
  if (EndsWith(path, ".png")) return MapForm::Png;
  if (EndsWith(path, ".geojson") || EndsWith(path, ".json")) return MapForm::GeoJson;
  if (EndsWith(path, ".kml")) return MapForm::Kml;
  return MapForm::Unknown;
}

std::string SelectionText(const MapSelection& s) {
  switch (s.kind) {
    case MapSelection::Kind::Address: return s.text;
    case MapSelection::Kind::Ssid: return "SSID \"" + s.text + "\"";
    case MapSelection::Kind::Channel: return "channel " + std::to_string(s.channel);
    case MapSelection::Kind::All: break;
  }
  return "all access points";
}

bool BuildCoverage(SurveyDb& db, const MapSettings& settings, std::unique_ptr<CoverageGrid>& grid) {
  std::vector<Value> params;
  const std::string filter = ObservationFilter(settings.selection, params);
  GeoBounds bounds;
  bool any = false;
  const std::string extent =
      "SELECT MIN(o.latitude), MAX(o.latitude), MIN(o.longitude), MAX(o.longitude) FROM observations o"
      " WHERE o.latitude IS NOT NULL" + filter;
  if (!db.Execute(extent, params, [&](const Row& row) {
        any = !std::holds_alternative<std::monostate>(row[0]);
        if (any) bounds = {AsReal(row[0]), AsReal(row[1]), AsReal(row[2]), AsReal(row[3])};
        return false;
      })) {
    return false;
  }
  grid = std::make_unique<CoverageGrid>(bounds, settings.cellMetres);
  if (any) {
    const std::string points =
        "SELECT o.latitude, o.longitude, o.level FROM observations o WHERE o.latitude IS NOT NULL" + filter;
    if (!db.Execute(points, params, [&](const Row& row) {
          grid->Add(AsReal(row[0]), AsReal(row[1]), AsReal(row[2]));
          return true;
        })) {
      return false;
    }
  }
  grid->Interpolate();
  return true;
}

std::string WriteMap(SurveyDb& db, const MapSettings& settings, const std::string& path, std::string& summary) {
  const MapForm form = MapFormOf(path);
  if (form == MapForm::Kml) {
    uint64_t pins = 0;
    const std::string error = WritePins(db, settings.selection, path, pins);
    summary = std::to_string(pins) + " access points where they were heard best";
    return error;
  }
  std::unique_ptr<CoverageGrid> grid;
  if (!BuildCoverage(db, settings, grid)) return db.Error();
  const std::string title = SelectionText(settings.selection);
  if (grid->Observations() == 0) return "nothing heard with a position for " + title;
  char text[160];
  std::snprintf(text, sizeof text, "%" PRIu64 " observations of %s on %d x %d cells of %.1f m",
                grid->Observations(), title.c_str(), grid->Columns(), grid->Rows(), grid->CellMetres());
  summary = text;
  return form == MapForm::Png ? WriteCoveragePng(*grid, title, path) : WriteGeoJson(*grid, title, path);
}

}  // namespace kq3db

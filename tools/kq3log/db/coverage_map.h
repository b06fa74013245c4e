// kq3log db map: coverage of one address, network name or channel across all walks, drawn from the
// database: a heat map as a PNG (with colour scale, legend, scale bar and north arrow) or as
// GeoJSON cells for QGIS or Leaflet, and the place each access point was heard best as KML pins.
#pragma once

#include <memory>
#include <string>

#include "kq3log/db/ap_positions.h"
#include "kq3log/db/coverage_grid.h"
#include "kq3log/db/survey_db.h"
#include "kq3log/db/survey_filter.h"

namespace kq3db {

enum class MapForm { Png, GeoJson, Kml, Unknown };
// The form a path's extension names; standard output ("-") gets a picture.
MapForm MapFormOf(const std::string& path);

// A selection that spans more than this (walks in two cities) makes no heat map anyone can read.
inline constexpr double FARTHEST_MAP_METRES = 50000;

struct MapSettings {
  SurveyFilter filter;
  double cellMetres = 0;  // 0: chosen from the walked area
  MapForm form = MapForm::Unknown;  // Unknown: from the path's extension
  bool locate = false;  // add where each access point stands, a pin and its 95 % ellipse
};

// Reads the selection's positioned observations from the database into a grid and interpolates
// it. An empty selection gives a grid without observations; one that spans more than
// FARTHEST_MAP_METRES is refused with the walks it holds.
sys::Result<std::unique_ptr<CoverageGrid>> BuildCoverage(SurveyDb& db, const MapSettings& settings);

// Writes the map in the form the path's extension names; one line that tells what was drawn, or
// why nothing was (an empty map is written nowhere).
sys::Result<std::string> WriteMap(SurveyDb& db, const MapSettings& settings, const std::string& path);

// The heat map as a picture.
sys::Status WriteCoveragePng(const CoverageGrid& grid, const std::string& title, const std::string& path,
                             const std::vector<LocatedAccessPoint>& located = {});

}  // namespace kq3db

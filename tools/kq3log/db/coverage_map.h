// kq3log db map: coverage of one address, network name or channel across all walks, drawn from the
// database: a heat map as a PNG (with colour scale, legend, scale bar and north arrow) or as
// GeoJSON cells for QGIS or Leaflet, and the place each access point was heard best as KML pins.
#pragma once

#include <string>

#include "kq3log/db/coverage_grid.h"
#include "kq3log/db/survey_db.h"

namespace kq3db {

struct MapSelection {
  enum class Kind { All, Address, Ssid, Channel };
  Kind kind = Kind::All;
  std::string text;  // the MAC text or the SSID
  int channel = 0;
};

enum class MapForm { Png, GeoJson, Kml, Unknown };
MapForm MapFormOf(const std::string& path);

struct MapSettings {
  MapSelection selection;
  double cellMetres = 0;  // 0: chosen from the walked area
};

// "02A0B1C2D3E4", "SSID \"CORP\"", "channel 6", "all access points".
std::string SelectionText(const MapSelection& selection);

// Reads the selection's positioned observations from the database into a grid and interpolates
// it; false with the database's error when the reading fails. An empty selection gives a grid
// without observations.
bool BuildCoverage(SurveyDb& db, const MapSettings& settings, std::unique_ptr<CoverageGrid>& grid);

// Writes the map in the form the path's extension names; an empty string, or one line saying why
// not. `summary` tells what was drawn.
std::string WriteMap(SurveyDb& db, const MapSettings& settings, const std::string& path, std::string& summary);

// The heat map as a picture; empty on success.
std::string WriteCoveragePng(const CoverageGrid& grid, const std::string& title, const std::string& path);

}  // namespace kq3db

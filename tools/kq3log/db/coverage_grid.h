// Coverage on a metric grid: observations binned into square cells (each cell keeps its strongest
// level), then every cell within reach of an observed one filled by inverse-distance weighting of
// the observed cells around it. Cells farther than BLANK_RADIUS_CELLS from every observed cell stay
// blank: there the walk says nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kq3db {

inline constexpr int BLANK_RADIUS_CELLS = 5;
inline constexpr double IDW_POWER = 2.0;
// Without a cell size of its own, the grid gets about this many cells along its longer side.
inline constexpr int CELLS_ALONG_LONGER_SIDE = 160;
inline constexpr double SMALLEST_CELL_METRES = 1.0;
inline constexpr double METRES_PER_DEGREE_LATITUDE = 111320.0;

struct GeoBounds {
  double south = 0, north = 0, west = 0, east = 0;
};

class CoverageGrid {
 public:
  // A grid over the bounds plus a blank margin around them; cellMetres 0 chooses one.
  CoverageGrid(const GeoBounds& bounds, double cellMetres);

  // Takes one observation; those outside the grid are ignored.
  void Add(double latitude, double longitude, double levelDbm);
  // Interpolates; call once, after the last Add.
  void Interpolate();

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  double CellMetres() const { return cell_; }
  uint64_t Observations() const { return observations_; }
  // Row 0 is the southern edge. NaN for a blank cell.
  double Level(int column, int row) const { return level_[Index(column, row)]; }
  bool Observed(int column, int row) const { return !std::isnan(observed_[Index(column, row)]); }
  double StrongestObserved() const { return strongest_; }
  double WeakestObserved() const { return weakest_; }

  // The corners of a cell in degrees; the last row and column end at the pole and the antimeridian.
  double LatitudeAt(double row) const { return std::min(90.0, south_ + row * cell_ / METRES_PER_DEGREE_LATITUDE); }
  double LongitudeAt(double column) const {
    return std::min(180.0, west_ + column * cell_ / metresPerDegreeLongitude_);
  }

 private:
  size_t Index(int column, int row) const { return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column); }

  double cell_ = 1;
  double south_ = 0, west_ = 0;
  double metresPerDegreeLongitude_ = METRES_PER_DEGREE_LATITUDE;
  int columns_ = 1, rows_ = 1;
  std::vector<double> observed_;  // strongest level per cell, NaN where nothing was heard
  std::vector<double> level_;
  uint64_t observations_ = 0;
  double strongest_ = -INFINITY, weakest_ = INFINITY;
};

}  // namespace kq3db

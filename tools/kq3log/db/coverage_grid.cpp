/*
 * Bins observed levels into square cells and fills the gaps near them by inverse-distance
 * weighting. The constructor fixes the cell size, the margin and the south-west origin that Add
 * and the coordinate getters measure from. Add keeps the strongest level of a cell in observed_,
 * and Interpolate derives level_ from it, so level_ stays blank until then.
 */
#include "kq3log/db/coverage_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kq3db {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double NOTHING = std::numeric_limits<double>::quiet_NaN();
// A walk across a country would make a grid no screen shows; the cells grow instead.
constexpr int MOST_CELLS_ALONG_A_SIDE = 2000;
}  // namespace

CoverageGrid::CoverageGrid(const GeoBounds& bounds, double cellMetres) {
  // One scale, taken at the middle latitude, serves the whole grid; the floor of 1 keeps the
  // divisions below finite near the poles, where the cosine goes to zero.
  metresPerDegreeLongitude_ =
      std::max(METRES_PER_DEGREE_LATITUDE * std::cos((bounds.south + bounds.north) / 2 * PI / 180), 1.0);
  const double widthM = (bounds.east - bounds.west) * metresPerDegreeLongitude_;
  const double heightM = (bounds.north - bounds.south) * METRES_PER_DEGREE_LATITUDE;
  cell_ = cellMetres > 0 ? cellMetres
                         : std::max(SMALLEST_CELL_METRES, std::max(widthM, heightM) / CELLS_ALONG_LONGER_SIDE);
  // Leaves room for the margin and the extra cell: 100 km over 1989 cells makes them about 50.3 m,
  // and 1989 + 1 + 10 is 2000.
  cell_ = std::max(cell_, std::max(widthM, heightM) / (MOST_CELLS_ALONG_A_SIDE - 2 * BLANK_RADIUS_CELLS - 1));
  // The extra 1 holds the far edge: 100 m in 10 m cells puts the easternmost observation at index
  // 10, the eleventh cell.
  columns_ = static_cast<int>(std::floor(widthM / cell_)) + 1 + 2 * BLANK_RADIUS_CELLS;
  rows_ = static_cast<int>(std::floor(heightM / cell_)) + 1 + 2 * BLANK_RADIUS_CELLS;
  west_ = bounds.west - BLANK_RADIUS_CELLS * cell_ / metresPerDegreeLongitude_;
  south_ = bounds.south - BLANK_RADIUS_CELLS * cell_ / METRES_PER_DEGREE_LATITUDE;
  // The blank margin ends at the poles and the antimeridian: no cell lies off the globe.
  south_ = std::max(south_, -90.0);
  west_ = std::max(west_, -180.0);
  rows_ = std::clamp(static_cast<int>(std::ceil((90.0 - south_) * METRES_PER_DEGREE_LATITUDE / cell_)), 1, rows_);
  columns_ = std::clamp(static_cast<int>(std::ceil((180.0 - west_) * metresPerDegreeLongitude_ / cell_)), 1, columns_);
  observed_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), NOTHING);
  level_.assign(observed_.size(), NOTHING);
}

void CoverageGrid::Add(double latitude, double longitude, double levelDbm) {
  const double x = (longitude - west_) * metresPerDegreeLongitude_ / cell_;
  const double y = (latitude - south_) * METRES_PER_DEGREE_LATITUDE / cell_;
  // Written as a negated test so that a NaN coordinate is turned away too, before the cast to int.
  if (!(x >= 0 && y >= 0 && x < columns_ && y < rows_)) return;
  double& best = observed_[Index(static_cast<int>(x), static_cast<int>(y))];
  if (std::isnan(best) || levelDbm > best) best = levelDbm;
  ++observations_;
  strongest_ = std::max(strongest_, levelDbm);
  weakest_ = std::min(weakest_, levelDbm);
}

void CoverageGrid::Interpolate() {
  // Each observed cell spreads its level over the cells within reach, weighted by 1/d^2; a cell
  // that was observed itself keeps its own level.
  std::vector<double> weighted(level_.size(), 0.0), weights(level_.size(), 0.0);
  constexpr int R = BLANK_RADIUS_CELLS;
  double weightAt[2 * R + 1][2 * R + 1];
  for (int dy = -R; dy <= R; ++dy) {
    for (int dx = -R; dx <= R; ++dx) {
      const double d2 = dx * dx + dy * dy;
      // The reach is a circle: 3 across and 4 up has d2 = 25 and weighs 0.04, while 4 and 4 weighs
      // nothing. The centre is zero to avoid dividing by zero.
      weightAt[dy + R][dx + R] = d2 == 0 || d2 > R * R ? 0.0 : 1.0 / std::pow(d2, IDW_POWER / 2);
    }
  }
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const double v = observed_[Index(column, row)];
      if (std::isnan(v)) continue;
      for (int dy = std::max(-R, -row); dy <= std::min(R, rows_ - 1 - row); ++dy) {
        for (int dx = std::max(-R, -column); dx <= std::min(R, columns_ - 1 - column); ++dx) {
          const double w = weightAt[dy + R][dx + R];
          const size_t at = Index(column + dx, row + dy);
          weighted[at] += w * v;
          weights[at] += w;
        }
      }
    }
  }
  for (size_t i = 0; i < level_.size(); ++i) {
    // With -60 dBm one cell away and -80 two away, the weights 1 and 0.25 give (-60 - 20) / 1.25 =
    // -64.
    level_[i] = !std::isnan(observed_[i]) ? observed_[i] : weights[i] > 0 ? weighted[i] / weights[i] : NOTHING;
  }
}

}  // namespace kq3db

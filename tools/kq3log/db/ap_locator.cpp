#include "kq3log/db/ap_locator.h"

#include <ceres/ceres.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kq3db {

namespace {

constexpr double PI = 3.14159265358979323846;
// The Cauchy loss's scale: residuals well past it (dB) count for little.
constexpr double ROBUST_SCALE_DB = 6.0;
constexpr double LOWEST_EXPONENT = 1.5, HIGHEST_EXPONENT = 5.0;
// chi-square with 2 degrees of freedom at 95 %.
constexpr double CHI2_95_2D = 5.991464547107979;
// The antenna is not on the ground: no place is nearer than this, which keeps the model finite.
constexpr double HEIGHT_METRES = 1.5;
constexpr int MAX_ITERATIONS = 100;

// What is known of every access point before any is heard: its exponent lies near 2.5 (open air
// is 2, a street of houses 2.5 to 3.5), and the level 1 m from it is that of at most a few
// hundred milliwatts (the free-space loss over 1 m at 2.4 GHz is 40 dB). The prior keeps a fit
// from trading distance against a wild exponent when the places say little.
constexpr double PRIOR_EXPONENT = 2.5, PRIOR_EXPONENT_SPREAD = 0.6;
constexpr double LOWEST_LEVEL_AT_1M = -70.0, HIGHEST_LEVEL_AT_1M = -5.0;

struct ExponentPrior {
  template <typename T>
  bool operator()(const T* const model, T* residual) const {
    residual[0] = (model[1] - T(PRIOR_EXPONENT)) / T(PRIOR_EXPONENT_SPREAD);
    return true;
  }
};

struct Place {
  double east, north, levelDbm;
};

// model: L1 and n.
constexpr int MODEL_PARAMETERS = 2;

struct LevelResidual {
  LevelResidual(double east, double north, double level) : east_(east), north_(north), level_(level) {}

  template <typename T>
  bool operator()(const T* const position, const T* const model, T* residual) const {
    const T dx = T(east_) - position[0];
    const T dy = T(north_) - position[1];
    const T distanceSquared = dx * dx + dy * dy + T(HEIGHT_METRES * HEIGHT_METRES);
    // 10 n log10(d) = 5 n log10(d^2)
    residual[0] = T(level_) - (model[0] - T(5.0) * model[1] * log10(distanceSquared));
    return true;
  }

 private:
  double east_, north_, level_;
};

// The places with the mean level heard at each.
std::vector<Place> PlacesOf(const std::vector<Sighting>& sightings) {
  std::map<std::pair<long, long>, std::array<double, 4>> cells;  // sum east, sum north, sum level, count
  for (const Sighting& s : sightings) {
    auto& c = cells[{std::lround(std::floor(s.east / PLACE_METRES)), std::lround(std::floor(s.north / PLACE_METRES))}];
    c[0] += s.east;
    c[1] += s.north;
    c[2] += s.levelDbm;
    c[3] += 1;
  }
  std::vector<Place> places;
  places.reserve(cells.size());
  for (const auto& [cell, c] : cells) places.push_back({c[0] / c[3], c[1] / c[3], c[2] / c[3]});
  return places;
}

struct Fit {
  double position[2];
  double model[MODEL_PARAMETERS];  // L1, n
  double cost;
};

void AddPlaces(ceres::Problem& problem, const std::vector<Place>& places, double* position, double* model) {
  for (const Place& p : places) {
    problem.AddResidualBlock(
        new ceres::AutoDiffCostFunction<LevelResidual, 1, 2, MODEL_PARAMETERS>(new LevelResidual(p.east, p.north, p.levelDbm)),
        new ceres::CauchyLoss(ROBUST_SCALE_DB), position, model);
  }
  problem.AddResidualBlock(new ceres::AutoDiffCostFunction<ExponentPrior, 1, MODEL_PARAMETERS>(new ExponentPrior), nullptr,
                           model);
  problem.SetParameterLowerBound(model, 0, LOWEST_LEVEL_AT_1M);
  problem.SetParameterUpperBound(model, 0, HIGHEST_LEVEL_AT_1M);
  problem.SetParameterLowerBound(model, 1, LOWEST_EXPONENT);
  problem.SetParameterUpperBound(model, 1, HIGHEST_EXPONENT);
}

Fit Solve(const std::vector<Place>& places, double east, double north, double strongest) {
  Fit fit{{east, north}, {std::clamp(strongest + 30.0, LOWEST_LEVEL_AT_1M, HIGHEST_LEVEL_AT_1M), PRIOR_EXPONENT}, 0};
  ceres::Problem problem;
  AddPlaces(problem, places, fit.position, fit.model);
  ceres::Solver::Options options;
  options.linear_solver_type = ceres::DENSE_QR;
  options.max_num_iterations = MAX_ITERATIONS;
  options.num_threads = 1;
  options.logging_type = ceres::SILENT;
  ceres::Solver::Summary summary;
  ceres::Solve(options, &problem, &summary);
  fit.cost = summary.final_cost;
  return fit;
}

// The covariance of the position at the fit, scaled by the residuals' own spread.
bool PositionCovariance(const std::vector<Place>& places, Fit& fit, double covariance[4]) {
  ceres::Problem problem;
  AddPlaces(problem, places, fit.position, fit.model);
  ceres::Covariance::Options options;
  options.algorithm_type = ceres::DENSE_SVD;
  options.null_space_rank = -1;  // a direction the places cannot tell apart gets a huge spread, not a failure
  options.num_threads = 1;
  ceres::Covariance estimator(options);
  const std::vector<std::pair<const double*, const double*>> blocks = {{fit.position, fit.position}};
  if (!estimator.Compute(blocks, &problem)) return false;
  if (!estimator.GetCovarianceBlock(fit.position, fit.position, covariance)) return false;
  // Ceres takes the residuals as of unit spread; theirs is what the fit left over.
  const double degrees = static_cast<double>(places.size()) - 4.0;
  const double variance = degrees > 0 ? 2.0 * fit.cost / degrees : 1.0;
  for (int i = 0; i < 4; ++i) covariance[i] *= variance;
  return true;
}

}  // namespace

std::optional<ApEstimate> LocateAccessPoint(const std::vector<Sighting>& sightings) {
  // A frame near the receiver's floor is logged only when it happens to come in strong, so the
  // weak end of what was heard lies above the truth and would flatten the fall-off: the fit
  // leaves those frames out (the centroid below takes them all, as the free tools do).
  std::vector<Sighting> usable;
  for (const Sighting& s : sightings) {
    if (s.levelDbm >= WEAKEST_FITTED_DBM) usable.push_back(s);
  }
  const std::vector<Place> places = PlacesOf(usable);
  if (places.size() < FEWEST_PLACES) return std::nullopt;
  ApEstimate estimate;
  estimate.observations = usable.size();
  estimate.places = places.size();

  // The baseline: each frame's place weighted by the power (mW) heard there.
  double weights = 0;
  for (const Sighting& s : sightings) {
    const double w = std::pow(10.0, s.levelDbm / 10.0);
    estimate.centroidEast += w * s.east;
    estimate.centroidNorth += w * s.north;
    weights += w;
  }
  estimate.centroidEast /= weights;
  estimate.centroidNorth /= weights;

  // The model has more than one valley (a walk along a line cannot tell its sides apart), so the
  // fit starts from the centroid, the strongest place and places around them, and the best wins.
  const Place strongest = *std::max_element(places.begin(), places.end(),
                                            [](const Place& a, const Place& b) { return a.levelDbm < b.levelDbm; });
  double spread = 0;
  for (const Place& p : places) spread = std::max(spread, std::hypot(p.east - estimate.centroidEast, p.north - estimate.centroidNorth));
  std::vector<std::pair<double, double>> starts = {{estimate.centroidEast, estimate.centroidNorth}, {strongest.east, strongest.north}};
  constexpr int AROUND = 4;
  for (int k = 0; k < AROUND; ++k) {
    const double angle = 2 * PI * k / AROUND;
    const double r = std::max(spread / 3, 10.0);
    starts.emplace_back(estimate.centroidEast + r * std::sin(angle), estimate.centroidNorth + r * std::cos(angle));
  }
  Fit best{};
  best.cost = INFINITY;
  for (const auto& [east, north] : starts) {
    const Fit fit = Solve(places, east, north, strongest.levelDbm);
    if (fit.cost < best.cost) best = fit;
  }
  estimate.east = best.position[0];
  estimate.north = best.position[1];
  estimate.levelAt1mDbm = best.model[0];
  estimate.exponent = best.model[1];

  double c[4] = {0, 0, 0, 0};
  if (PositionCovariance(places, best, c)) {
    // The ellipse's axes along the covariance's eigenvectors.
    const double a = c[0], b = c[1], d = c[3];
    const double mean = (a + d) / 2, root = std::sqrt(std::max(0.0, (a - d) * (a - d) / 4 + b * b));
    const double major = mean + root, minor = std::max(0.0, mean - root);
    estimate.majorM = std::sqrt(CHI2_95_2D * major);
    estimate.minorM = std::sqrt(CHI2_95_2D * minor);
    // The major axis's direction (east, north) components: (b, major - a), or along east when b is 0.
    const double ve = std::abs(b) > 1e-12 ? b : (a >= d ? 1.0 : 0.0);
    const double vn = std::abs(b) > 1e-12 ? major - a : (a >= d ? 0.0 : 1.0);
    double bearing = std::atan2(ve, vn) * 180 / PI;
    if (bearing < 0) bearing += 180;
    if (bearing >= 180) bearing -= 180;
    estimate.majorBearingDeg = bearing;
  } else {
    estimate.majorM = estimate.minorM = INFINITY;
  }
  return estimate;
}

}  // namespace kq3db

// Where an access point stands, from where it was heard how strongly. The levels are fitted to the
// log-distance model, level = L1 - 10 n log10(d) at distance d (metres) from the access point,
// with its position, its level at 1 m L1 and the exponent n all fitted, by Ceres with a Cauchy loss
// so that a frame heard through an open door or behind a lorry does not drag the answer away.
// The fit's covariance gives a 95 % error ellipse. Beside it, the baseline the field's free tools
// report: the centroid of the places weighted by the power heard there.
#pragma once

#include <optional>
#include <vector>

namespace kq3db {

// A frame heard, in metres east and north of a local origin.
struct Sighting {
  double east = 0, north = 0;
  double levelDbm = 0;
};

struct ApEstimate {
  double east = 0, north = 0;    // the fitted position
  double exponent = 0;           // n
  double levelAt1mDbm = 0;       // L1
  double majorM = 0, minorM = 0;  // the 95 % ellipse's semi-axes
  double majorBearingDeg = 0;    // of the major axis, clockwise from north, 0 to 180
  double centroidEast = 0, centroidNorth = 0;
  size_t observations = 0;       // frames used
  size_t places = 0;             // PLACE_METRES cells they were heard in
};

// Frames in one cell of this size are one place: their mean level is one measurement, so that
// standing still for a minute does not weigh as much as walking a hundred metres.
inline constexpr double PLACE_METRES = 2.0;
// Frames weaker than this are near the floor of what a receiver decodes (about -94 dBm) and are
// left out of the fit.
inline constexpr double WEAKEST_FITTED_DBM = -86.0;
// Fewer places give no position.
inline constexpr size_t FEWEST_PLACES = 3;

// Empty when the sightings cover fewer than FEWEST_PLACES places.
std::optional<ApEstimate> LocateAccessPoint(const std::vector<Sighting>& sightings);

}  // namespace kq3db

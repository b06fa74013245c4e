/*
 * Picks the built-in face nearest to a request. FindFace rejects impossible requests, reduces the
 * name to one of two families, then scans the entries of that family and weight, measuring each in
 * the unit the request uses. The faces sit in one function-local static, so the pointers returned
 * stay valid until the program exits and callers must not free them.
 */
#include "platform/gdi/fonts/face_registry.h"

#include <array>
#include <cstdlib>

#include "platform/gdi/font.h"
#include "platform/gdi/fonts/face_source.h"

namespace gdi {

namespace {

#include "platform/gdi/fonts/helv_b08.inc"
#include "platform/gdi/fonts/helv_b10.inc"
#include "platform/gdi/fonts/helv_b12.inc"
#include "platform/gdi/fonts/helv_r08.inc"
#include "platform/gdi/fonts/helv_r10.inc"
#include "platform/gdi/fonts/helv_r12.inc"

constexpr std::string_view SYSTEM_FACE = "System";
constexpr std::string_view DIALOG_FACE = "MS Sans Serif";
constexpr int USUAL_POINTS = 80;
// Past these a request is a mistake, not a size.
constexpr int MAX_POINTS = 10000;
constexpr int MAX_PIXELS = 1000;

// The decoded faces, built once on first use.
struct Faces {
  FontFace r08{HELV_R08};
  FontFace r10{HELV_R10};
  FontFace r12{HELV_R12};
  FontFace b08{HELV_B08};
  FontFace b10{HELV_B10};
  FontFace b12{HELV_B12};
};

const Faces& AllFaces() {
  static const Faces faces;
  return faces;
}

struct Entry {
  std::string_view family;
  int points;  // the size this family calls the face
  const FontFace* face;
};

// One face can serve both families under different sizes: r10 is 100 for System but 80 for the
// dialog family, so the points must be read from the entry, not from the face.
std::array<Entry, 10> Entries() {
  const Faces& f = AllFaces();
  return {{
      {SYSTEM_FACE, 80, &f.r08},
      {SYSTEM_FACE, 100, &f.r10},
      {SYSTEM_FACE, 120, &f.r12},
      {SYSTEM_FACE, 80, &f.b08},
      {SYSTEM_FACE, 100, &f.b10},
      {SYSTEM_FACE, 120, &f.b12},
      {DIALOG_FACE, 80, &f.r10},
      {DIALOG_FACE, 100, &f.r12},
      {DIALOG_FACE, 80, &f.b10},
      {DIALOG_FACE, 100, &f.b12},
  }};
}

bool SizeIsSane(const FaceRequest& request) {
  switch (request.sizeKind) {
    case FaceSize::Points: return request.value > 0 && request.value <= MAX_POINTS;
    case FaceSize::CellHeight:
    case FaceSize::CharHeight: return request.value > 0 && request.value <= MAX_PIXELS;
    case FaceSize::Usual: return true;
  }
  return false;
}

int Measure(const Entry& entry, FaceSize kind) {
  switch (kind) {
    case FaceSize::Points: return entry.points;
    case FaceSize::CellHeight: return entry.face->Height();
    case FaceSize::CharHeight: return entry.face->PixelSize();
    // Usual is compared with USUAL_POINTS, so it has to be measured in points too.
    case FaceSize::Usual: return entry.points;
  }
  return 0;
}

}  // namespace

const FontFace* FindFace(const FaceRequest& request) {
  if (request.faceName.empty() || request.faceName.size() > MAX_FACE_NAME || !SizeIsSane(request)) return nullptr;
  // The match is exact, case included; any other accepted name becomes System.
  const std::string_view family = request.faceName == DIALOG_FACE ? DIALOG_FACE : SYSTEM_FACE;
  const int wanted = request.sizeKind == FaceSize::Usual ? USUAL_POINTS : request.value;

  const FontFace* best = nullptr;
  int bestDistance = 0;
  int bestMeasure = 0;
  for (const Entry& entry : Entries()) {
    if (entry.family != family || entry.face->Bold() != request.bold) continue;
    const int measure = Measure(entry, request.sizeKind);
    const int distance = std::abs(measure - wanted);
    // A request for 90 tenths in System lies 10 from both 80 and 100; the lower measure wins, so
    // the 8-point face is returned.
    if (!best || distance < bestDistance || (distance == bestDistance && measure < bestMeasure)) {
      best = entry.face;
      bestDistance = distance;
      bestMeasure = measure;
    }
  }
  return best;
}

const FontFace& DefaultFace() { return AllFaces().b10; }

}  // namespace gdi

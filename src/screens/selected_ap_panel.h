// The left-hand panel that the multipath and delay-spread screens share: the selected access
// point's address, SSID and frame counts, its use and error percentages per data rate, and the
// signal-quality gauge beside the GOOD / FAIR / POOR scale of the screens' backgrounds; and the
// repaint both screens wrap their own charts in.
#pragma once

#include <cstdint>
#include <optional>

#include "model/selected_ap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "ui/buffered_paint.h"
#include "ui/heartbeat.h"
#include "ui/screen_collaborators.h"
#include "ui/soft_key_layout.h"

namespace screens {

// A consistent copy of the selected access point's block, taken under the table's lock so that
// one repaint never mixes two frames; the reset block when there is no receiver state.
model::SelectedAp CurrentSelectedAp(const ui::ScreenCollaborators& collaborators);

// Whether a frame of the selected access point was measured since the last call, clearing the
// flag in the same step so that a frame arriving meanwhile is not lost. Call it before
// CurrentSelectedAp: the copy is then at least as new as the frame the flag announced.
bool TakeSelectedApUpdate(const ui::ScreenCollaborators& collaborators);

// Everything but the gauge, in the font and text colour the caller selected: the navy panel's
// texts on navy, the rate table's on dark red (which stays the background colour afterwards).
void DrawSelectedApTexts(gdi::Dc& dc, const model::SelectedAp& ap);

// The share of the main path in the first values of the profile, in whole percent (0 to 100);
// nothing when those values are all zero and the share has no value.
std::optional<unsigned> SignalQuality(const std::uint16_t (&profile)[model::PROFILE_POINTS]);

// The gauge's top edge for a quality: three pixels a percent up from its foot, full from 30 up.
int GaugeTop(unsigned quality);

// Fills the gauge up to the quality of the profile, in the colour the background's scale has
// beside the gauge's top; an empty profile leaves the gauge empty. Draws over the background
// already in dc, which it reads.
void DrawSignalQualityGauge(gdi::Dc& dc, const std::uint16_t (&profile)[model::PROFILE_POINTS]);

// The repaint of a selected access point screen, double-buffered in the small font: made, it has
// drawn the screen's background bitmap stretched over the body, this repaint's heart and the
// panel's texts (white on navy); the screen draws its charts into Memory(), and Finish adds the
// gauge and the footer and copies the picture to the screen.
class SelectedApPaint {
 public:
  SelectedApPaint(gdi::Dc& target, const gdi::Rect& client, int backgroundBitmap, ui::Heartbeat& heartbeat,
                  const model::SelectedAp& ap, const ui::ScreenCollaborators& collaborators);
  SelectedApPaint(const SelectedApPaint&) = delete;
  SelectedApPaint& operator=(const SelectedApPaint&) = delete;

  gdi::Dc& Memory() { return paint_.Memory(); }
  void Finish(ui::SoftKeyLayout layout);

 private:
  ui::BufferedPaint paint_;
  gdi::Font font_;
  gdi::Font* previousFont_ = nullptr;
  const model::SelectedAp& ap_;
  const ui::ScreenCollaborators& collaborators_;
};

}  // namespace screens

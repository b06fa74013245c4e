#include "platform/gdi/dc.h"

#include "platform/gdi/dc_state.h"
#include "platform/gdi/fonts/face_registry.h"

namespace gdi {

namespace {

constexpr Color STOCK_PEN_COLOR{0, 0, 0};
constexpr Color STOCK_BRUSH_COLOR{255, 255, 255};
constexpr Color DEFAULT_TEXT_COLOR{0, 0, 0};
constexpr Color DEFAULT_BK_COLOR{255, 255, 255};
// A surface origin beyond this is a mistake; such a surface draws nothing, and every sum of an
// origin and a coordinate inside the target stays well within int.
constexpr int MAX_SURFACE_ORIGIN = 1 << 28;

// Makes object the context's selection and returns the previous one, if it still exists.
template <class Object>
Object* Swap(std::weak_ptr<Object*>& selected, Object& object) {
  // Resolved before the handle is overwritten, or the previous object would be lost. Selecting the
  // object that is already selected returns that same object.
  Object* previous = ObjectAnchor<Object>::Resolve(selected);
  selected = object.Anchor().Watch(&object);
  return previous;
}

}  // namespace

DcState::DcState() : textColor(DEFAULT_TEXT_COLOR), bkColor(DEFAULT_BK_COLOR) {
  stockPen.CreatePen(PS_SOLID, 1, STOCK_PEN_COLOR);
  stockBrush.CreateSolidBrush(STOCK_BRUSH_COLOR);
  stockFont.SetFace(DefaultFace());
  stockBitmap.CreateBitmap(1, 1);
  // Drawing reads these copies, so they must match the stock objects from the start. The pixel
  // store stays unset here, because each kind of context supplies its own.
  pen = stockPen.GetStyle();
  brushColor = stockBrush.GetColor();
  face = stockFont.Face();
  selectedPen = stockPen.Anchor().Watch(&stockPen);
  selectedBrush = stockBrush.Anchor().Watch(&stockBrush);
  selectedFont = stockFont.Anchor().Watch(&stockFont);
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// DcState.
Dc::Dc() = default;
Dc::~Dc() = default;
Dc::Dc(Dc&& other) noexcept = default;
Dc& Dc::operator=(Dc&& other) noexcept = default;

bool Dc::CreateCompatibleDC(const Dc* /*other*/) {
  auto state = std::make_unique<DcState>();
  state->pixels = state->stockBitmap.Pixels();
  state->clipInPixels = state->pixels->Bounds();
  state->selectedBitmap = state->stockBitmap.Anchor().Watch(&state->stockBitmap);
  // Replaces any state the context already had, and the old stock objects are destroyed with it.
  state_ = std::move(state);
  return true;
}

Dc Dc::ForSurface(Bitmap& target, Point origin, Rect clipInTargetCoords) {
  Dc dc;
  if (!target.IsValid()) return dc;
  const auto outOfReach = [](int v) { return v < -MAX_SURFACE_ORIGIN || v > MAX_SURFACE_ORIGIN; };
  auto state = std::make_unique<DcState>();
  state->surface = true;
  state->pixels = target.Pixels();
  state->origin = origin;
  // The clip is in bitmap coordinates, not relative to origin: {10, 10, 200, 200} on a 100 x 50
  // target becomes {10, 10, 100, 50}. An origin out of reach leaves it empty, so nothing is drawn.
  state->clipInPixels = outOfReach(origin.x) || outOfReach(origin.y)
                            ? Rect{}
                            : clipInTargetCoords.Intersect(state->pixels->Bounds());
  dc.state_ = std::move(state);
  return dc;
}

void Dc::DeleteDC() { state_.reset(); }

bool Dc::IsValid() const { return state_ != nullptr; }

Pen* Dc::SelectObject(Pen* pen) {
  if (!state_ || !pen || !pen->IsValid()) return nullptr;
  state_->pen = pen->GetStyle();
  return Swap(state_->selectedPen, *pen);
}

Brush* Dc::SelectObject(Brush* brush) {
  if (!state_ || !brush || !brush->IsValid()) return nullptr;
  state_->brushColor = brush->GetColor();
  return Swap(state_->selectedBrush, *brush);
}

Font* Dc::SelectObject(Font* font) {
  if (!state_ || !font || !font->IsValid()) return nullptr;
  state_->face = font->Face();
  return Swap(state_->selectedFont, *font);
}

Bitmap* Dc::SelectObject(Bitmap* bitmap) {
  if (!state_ || state_->surface || !bitmap || !bitmap->IsValid()) return nullptr;
  state_->pixels = bitmap->Pixels();
  // The clip has to change together with the pixel store; bounds kept from a larger bitmap would
  // let drawing run past the end of a smaller one.
  state_->clipInPixels = state_->pixels->Bounds();
  return Swap(state_->selectedBitmap, *bitmap);
}

Color Dc::SetTextColor(Color color) {
  if (!state_) return Color{};
  const Color previous = state_->textColor;
  state_->textColor = color;
  return previous;
}

Color Dc::SetBkColor(Color color) {
  if (!state_) return Color{};
  const Color previous = state_->bkColor;
  state_->bkColor = color;
  return previous;
}

Color Dc::GetBkColor() const { return state_ ? state_->bkColor : Color{}; }

Color Dc::GetPixel(int x, int y) const { return state_ ? state_->MakeCanvas().Get(x, y) : Color{}; }

void Dc::SetPixel(int x, int y, Color color) {
  if (state_) state_->MakeCanvas().Plot(x, y, color);
}

Rect Dc::GetClipBox() const { return state_ ? state_->MakeCanvas().Clip() : Rect{}; }

Size Dc::GetTextExtent(std::string_view latin1Text) const {
  if (!state_) return {};
  return {state_->face->TextWidth(latin1Text), state_->face->Height()};
}

TextMetrics Dc::GetTextMetrics() const {
  if (!state_) return {};
  const FontFace& face = *state_->face;
  return {face.Height(), face.Ascent(), face.Descent(), face.AverageCharWidth(), face.MaxCharWidth()};
}

}  // namespace gdi

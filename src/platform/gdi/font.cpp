/*
 * Ties a Font to a face found by FindFace and answers metric queries from it. A null face_ is the
 * one invalid state. The font does not own its face, so moving or deleting only changes pointers.
 */
#include "platform/gdi/font.h"

#include <climits>
#include <utility>

#include "platform/gdi/fonts/face_registry.h"

namespace gdi {

Font::Font(Font&& other) noexcept : face_(std::exchange(other.face_, nullptr)) {
  anchor_.MoveFrom(other.anchor_, this);
}

Font& Font::operator=(Font&& other) noexcept {
  if (this != &other) {
    face_ = std::exchange(other.face_, nullptr);
    // This font's former cell is dropped, so contexts that had selected it now resolve to nullptr,
    // while those watching other follow it here.
    anchor_.MoveFrom(other.anchor_, this);
  }
  return *this;
}

bool Font::CreatePointFont(int tenthsOfPoint, std::string_view faceName, Dc* /*dc*/) {
  // A failed call also discards the face held before.
  face_ = FindFace({faceName, FaceSize::Points, tenthsOfPoint, false});
  return face_ != nullptr;
}

bool Font::CreateFontIndirect(const LogFont& logFont) {
  FaceRequest request{logFont.faceName, FaceSize::Usual, 0, logFont.weight >= FW_SEMIBOLD};
  if (logFont.height > 0) {
    request.sizeKind = FaceSize::CellHeight;
    request.value = logFont.height;
  } else if (logFont.height < 0) {
    request.sizeKind = FaceSize::CharHeight;
    // Negating the most negative int would overflow; any such size is absurd anyway.
    request.value = logFont.height > INT_MIN ? -logFont.height : 0;
  }
  // INT_MIN arrives as 0, a size FindFace refuses, so creation fails.
  face_ = FindFace(request);
  return face_ != nullptr;
}

// The anchor stays, so contexts still resolve to this object, now invalid.
void Font::DeleteObject() { face_ = nullptr; }

int Font::Height() const { return face_ ? face_->Height() : 0; }
int Font::Ascent() const { return face_ ? face_->Ascent() : 0; }
int Font::AverageCharWidth() const { return face_ ? face_->AverageCharWidth() : 0; }
int Font::MaxCharWidth() const { return face_ ? face_->MaxCharWidth() : 0; }

Size Font::GetTextExtent(std::string_view latin1Text) const {
  if (!face_) return {};
  return {face_->TextWidth(latin1Text), face_->Height()};
}

}  // namespace gdi

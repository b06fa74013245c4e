// Fixed-size, zero-terminated 8-bit text fields, as the board and the air deliver them.
//
// Every copy into a field keeps at most the field's size minus one characters and always
// terminates, so a text from outside can never run past its field, whatever its length.
#pragma once

#include <cstddef>
#include <cstring>

#include "model/byte_reader.h"

namespace model {

// Copies the zero-terminated text src into dst (size bytes), cut to size - 1 characters.
inline void CopyText(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  size_t n = 0;
  if (src) {
    while (n + 1 < size && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
  }
  dst[n] = '\0';
}

template <size_t N>
void CopyText(char (&dst)[N], const char* src) {
  CopyText(dst, N, src);
}

// Copies the text that starts at offset of the received bytes and ends at their first zero byte
// (or at their end), cut to N - 1 characters.
template <size_t N>
void CopyTextFrom(char (&dst)[N], const ByteReader& bytes, size_t offset) {
  size_t n = 0;
  while (n + 1 < N && bytes.Covers(offset + n, 1) && bytes.U8(offset + n) != 0) {
    dst[n] = static_cast<char>(bytes.U8(offset + n));
    ++n;
  }
  dst[n] = '\0';
}

// Whole-text comparison of two zero-terminated fields.
inline bool SameText(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace model

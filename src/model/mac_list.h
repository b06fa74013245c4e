// One authorization list: up to 999 MAC texts in the order they were added, with a flag that
// tells the security screen the list changed since it last showed it.
//
// The list does no locking of its own: the receiver state reaches it only under the table lock
// (see ap_table.h).
#pragma once

#include <cstdint>

namespace model {

inline constexpr uint32_t MAC_LIST_SLOTS = 1000;
inline constexpr uint32_t MAC_LIST_LIMIT = 999;  // one slot is never used
inline constexpr uint32_t MAC_LIST_ENTRY_SIZE = 16;
inline constexpr uint32_t MAC_LIST_COMPARED = 12;  // characters compared by Contains

struct MacList {
  char entries[MAC_LIST_SLOTS][MAC_LIST_ENTRY_SIZE] = {};
  uint32_t count = 0;
  uint8_t changed = 1;  // starts set, so the security screen shows the list on its first repaint

  // True when one entry equals the text in its first 12 characters (case matters: MAC texts are
  // upper case, so a lower-case entry never matches).
  bool Contains(const char* macText) const;
  // Appends the text (at most 12 characters) unless the list is full. 0 when added, -1 when full.
  int Add(const char* text);
  // Removes the entry at index, moving the later ones down. 0 when removed, -1 when out of range.
  int Remove(uint32_t index);
  void Clear();
};

}  // namespace model

/*
 * Keeps the entries packed from slot 0 and sets changed on each successful edit; searches leave
 * the flag alone.
 */
#include "model/mac_list.h"

#include <cstring>

namespace model {

bool MacList::Contains(const char* macText) const {
  const uint32_t used = count < MAC_LIST_LIMIT ? count : MAC_LIST_LIMIT;
  for (uint32_t i = 0; i < used; ++i) {
    if (std::strncmp(entries[i], macText, MAC_LIST_COMPARED) == 0) return true;
  }
  return false;
}

int MacList::Add(const char* text) {
  if (count >= MAC_LIST_LIMIT) return -1;
  char* slot = entries[count];
  std::memset(slot, 0, MAC_LIST_ENTRY_SIZE);
  // Copies at most 12 of 16 bytes into the cleared slot, so the entry stays zero-terminated.
  for (uint32_t i = 0; i < MAC_LIST_COMPARED && text[i] != '\0'; ++i) slot[i] = text[i];
  ++count;
  changed = 1;
  return 0;
}

int MacList::Remove(uint32_t index) {
  if (index >= count) return -1;
  // With count 5 and index 1, three entries move down; removing the last one moves none.
  std::memmove(entries[index], entries[index + 1], (count - index - 1) * MAC_LIST_ENTRY_SIZE);
  --count;
  std::memset(entries[count], 0, MAC_LIST_ENTRY_SIZE);
  changed = 1;
  return 0;
}

void MacList::Clear() {
  // The old texts stay in their slots, but count hides them and Add clears a slot before reuse.
  count = 0;
  changed = 1;
}

}  // namespace model

// Resource names compare without regard to ASCII case, as the handheld's resource loader did:
// "ping" and "PING" name one resource.
#pragma once

#include <algorithm>
#include <string_view>

namespace res {

constexpr char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// An ordering for maps keyed by name; transparent, so a string_view looks up without a copy.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldCase(x) < FoldCase(y); });
  }
};

}  // namespace res

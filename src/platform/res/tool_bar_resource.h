// A tool bar resource: which bitmap holds the button images, how big one button is, and the
// command each button sends, left to right.
#pragma once

#include <vector>

namespace res {

struct ToolBarResource {
  int bitmapId = 0;      // a bitmap resource: the button images side by side, buttonWidth apart
  int buttonWidth = 0;   // pixels
  int buttonHeight = 0;  // pixels
  std::vector<int> commandIds;  // button i shows image i and sends commandIds[i]
};

}  // namespace res

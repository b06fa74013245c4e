// Draws one message box over the display.
#pragma once

#include <string_view>

#include "platform/gdi/dc.h"
#include "platform/window/message_box_layout.h"

namespace window {

// pressedButton: the index of the button the stylus holds down, or -1.
void DrawMessageBox(gdi::Dc& displayDc, const MessageBoxLayout& layout, std::string_view caption,
                    int pressedButton);

}  // namespace window

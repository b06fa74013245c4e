// The application's code resources: its strings, its tool bar and the empty start-up form.
// The binary resources (bitmaps, sounds) come from the res/ folder's manifest.
#pragma once

namespace app {

inline constexpr int IDR_MAINFRAME = 128;       // the document template string and the tool bar
inline constexpr int IDB_TOOLBAR_STRIP = 128;   // the tool bar's seven button images
inline constexpr int IDB_SPLASH = 131;          // the start-up picture
inline constexpr int IDD_KQ3_FORM = 101;        // the start-up view's empty form

// The tooltip strings, in the order the frame's tooltip table keeps them (slots 1 to 7).
inline constexpr int TOOLTIP_STRING_IDS[] = {65000, 65001, 65002, 65004, 65005, 65006, 65007};

// Registers the tables above with the resource registry; safe to call more than once.
void RegisterAppResources();

}  // namespace app

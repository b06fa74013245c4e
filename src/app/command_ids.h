// The platform commands the application answers; the command bar's own seven are in
// ui/command_ids.h.
#pragma once

namespace app {

inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_APP_ABOUT = 57664;

}  // namespace app

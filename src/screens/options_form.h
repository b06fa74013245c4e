// The options screen's form: the four switches as check boxes and the picture button that clears
// the capture log.
#pragma once

#include "platform/res/dialog_template.h"

namespace screens {

inline constexpr int IDD_OPTIONS_FORM = 148;

inline constexpr int IDC_LOG_CLEAR = 1001;
inline constexpr int IDC_ENABLE_LOG = 1010;
inline constexpr int IDC_ENABLE_SECURITY = 1011;
inline constexpr int IDC_ALL_STATION_MODE = 1015;
inline constexpr int IDC_ENABLE_TESSEL = 1016;

// The picture button finds its faces "LOGCLEARU" and "LOGCLEARD" from this caption.
inline constexpr char LOG_CLEAR_CAPTION[] = "LogClear";

res::DialogTemplate OptionsFormTemplate();

}  // namespace screens

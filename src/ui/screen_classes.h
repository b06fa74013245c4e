// The view class names the screens are registered and switched to under.
#pragma once

namespace ui {

inline constexpr char MAIN_CLASS[] = "Main";
inline constexpr char SPECTRUM_CLASS[] = "Spectrum";
inline constexpr char SPECTRUM_CH_CLASS[] = "SpectrumCh";
inline constexpr char STATIONS_CLASS[] = "Stations";
inline constexpr char MULTIPATH_CLASS[] = "Multipath";
inline constexpr char DELAY_SPREAD_CLASS[] = "DelaySpread";
inline constexpr char GEIGER_CLASS[] = "Geiger";
inline constexpr char SECURITY_CLASS[] = "Security";
inline constexpr char USAGE_CLASS[] = "Usage";
inline constexpr char UTILIZE_CLASS[] = "Utilize";
inline constexpr char OPTIONS_CLASS[] = "Options";

}  // namespace ui

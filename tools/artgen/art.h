// The program's pictures, each drawn at its stored size.
#pragma once

#include "artgen/picture.h"

namespace artgen {

Picture DrawSplash();              // 131: 240 x 320, shown squeezed into 240 x 270
Picture DrawMenuUtilization();     // 133: 125 x 125, shown at 50 x 50
Picture DrawMenuSpectrum();        // 134
Picture DrawMenuUsage();           // 135
Picture DrawMenuApList();          // 136
Picture DrawMenuSecurity();        // 137
Picture DrawGraticule();           // 138: 240 x 180
Picture DrawDelaySpreadBackground();  // 142: 240 x 215, shown stretched to 240 x 240
Picture DrawMultipathBackground();    // 145: 240 x 215, shown stretched to 240 x 240
Picture DrawRedHeart();            // 219: 25 x 25
Picture DrawWhiteHeart();          // 220
Picture DrawToolBarStrip();        // 128: 154 x 16, seven buttons of 22 x 16
Picture DrawLogClearUp();          // "LOGCLEARU": 117 x 31
Picture DrawLogClearDown();        // "LOGCLEARD"

}  // namespace artgen

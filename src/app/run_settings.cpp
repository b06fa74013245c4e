/*
 * Holds one settings object, built on the first call and shared by every caller.
 */
#include "app/run_settings.h"

namespace app {

RunSettings& CurrentRunSettings() {
  static RunSettings settings;
  return settings;
}

}  // namespace app

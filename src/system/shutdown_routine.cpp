/*
 * Picks which PowerControl request to make from the kernel name and logind's CanPowerOff answer.
 */
#include "system/shutdown_routine.h"

namespace kelvo {

void ShutdownComputer(PowerControl& system) {
  // Any other kernel name, including the empty text when uname fails, skips asking logind.
  if (!system.VersionText().starts_with("Linux")) {
    if (!system.PowerOff(false)) system.SystemctlPowerOff();
    return;
  }
  std::optional<std::string> right = system.CanPowerOff();
  if (!right) {
    system.SystemctlPowerOff();
  } else if (*right == "yes") {
    system.PowerOff(false);
  } else if (*right == "challenge") {
    system.PowerOff(true);
  }
}

}  // namespace kelvo

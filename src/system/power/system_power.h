// The real PowerControl: logind on the system bus, and systemctl. Only the
// program's main() links this; no test can reach it.
#pragma once

#include "system/shutdown_routine.h"

namespace kelvo {

class SystemPowerControl : public PowerControl {
 public:
  std::string VersionText() override;
  std::optional<std::string> CanPowerOff() override;
  bool PowerOff(bool interactive) override;
  bool SystemctlPowerOff() override;
};

// ShutdownComputer with the real system.
void ShutdownThisComputer();

}  // namespace kelvo

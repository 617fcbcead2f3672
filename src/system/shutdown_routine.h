// The forced power-off of the computer after a batch. The routine decides
// what to ask for; the system's side (logind over D-Bus, systemctl) sits
// behind PowerControl, so the decision can be checked with a fake.
#pragma once

#include <optional>
#include <string>

namespace kelvo {

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  // OSVersionText() of this system.
  virtual std::string VersionText() = 0;
  // logind's CanPowerOff answer ("yes", "challenge", "no", "na"); nothing
  // when logind cannot be reached.
  virtual std::optional<std::string> CanPowerOff() = 0;
  // logind's PowerOff; interactive lets the system ask the user to
  // authenticate. False when the request failed.
  virtual bool PowerOff(bool interactive) = 0;
  // Runs "systemctl poweroff" and waits for it. False when it could not be
  // run or reported a failure.
  virtual bool SystemctlPowerOff() = 0;
};

// On Linux the user's right to power off is asked of logind first:
//   "yes"        PowerOff without interaction;
//   "challenge"  PowerOff with interaction, so a user at the machine may
//                authenticate; nobody there means the machine stays on;
//   "no", "na" or anything else: nothing is requested.
// Without logind, "systemctl poweroff" is run instead. On any other system
// (or when the kernel does not name itself) PowerOff is requested at once,
// with systemctl when that request fails.
// Failures are not reported: the caller closes the program in every case.
void ShutdownComputer(PowerControl& system);

}  // namespace kelvo

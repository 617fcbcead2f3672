/*
 * Implements PowerControl against the real system. Each logind request opens its own system-bus
 * connection and makes one blocking method call on the login manager object. The wrappers flush
 * and close the bus, free the reply and free the error texts on every return. CanPowerOff keeps
 * two cases apart: a logind that cannot be reached gives no value, and one that answers with a
 * refusal gives an empty text. ShutdownComputer uses that difference to choose between systemctl
 * and doing nothing.
 */
#include "system/power/system_power.h"

#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/paths.h"
#include "system/os_version.h"

extern char** environ;

namespace kelvo {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Frees the error's texts on every way out.
class BusError {
 public:
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error_); }
  sd_bus_error* Get() { return &error_; }
  // Nobody answers for logind on this bus.
  bool LogindMissing() const {
    return sd_bus_error_has_names(&error_, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                                  SD_BUS_ERROR_UNKNOWN_OBJECT, SD_BUS_ERROR_UNKNOWN_INTERFACE,
                                  SD_BUS_ERROR_UNKNOWN_METHOD);
  }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

Bus OpenSystemBus() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return nullptr;
  return Bus(bus);
}

// Spawns program with args (no shell) and waits for it; true on exit code 0.
bool RunAndWait(const std::string& program, const char* const* args) {
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) {
    return false;
  }
  int status = 0;
  // waitpid is retried only when a signal interrupted it; any other failure counts as not powered
  // off.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string SystemPowerControl::VersionText() { return OSVersionText(); }

std::optional<std::string> SystemPowerControl::CanPowerOff() {
  Bus bus = OpenSystemBus();
  if (!bus) return std::nullopt;
  BusError error;
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(bus.get(), kLogind, kManagerPath, kManager, "CanPowerOff", error.Get(), &reply, "") < 0) {
    // These error names mean nobody serves logind, so the caller falls back to systemctl. Any
    // other error, such as a denied call, gives an empty right, which matches none of the answers
    // ShutdownComputer acts on.
    if (error.LogindMissing()) return std::nullopt;
    return std::string();  // logind is there but did not answer: no right
  }
  // The reply is owned only once the call has succeeded. answer points into the message, so it is
  // copied into the string before owned frees it.
  Message owned(reply);
  const char* answer = nullptr;
  if (sd_bus_message_read(reply, "s", &answer) < 0 || !answer) return std::string();
  return std::string(answer);
}

bool SystemPowerControl::PowerOff(bool interactive) {
  Bus bus = OpenSystemBus();
  if (!bus) return false;
  BusError error;
  // sd-bus reads a "b" argument from the varargs as an int, hence the 0/1 value.
  int interactiveFlag = interactive ? 1 : 0;
  return sd_bus_call_method(bus.get(), kLogind, kManagerPath, kManager, "PowerOff", error.Get(), nullptr, "b",
                            interactiveFlag) >= 0;
}

// systemctl from the system's own folders, not from PATH.
bool SystemPowerControl::SystemctlPowerOff() {
  // Only the first path that exists is tried: its result is returned even when it fails, and false
  // comes only when neither exists.
  for (const char* program : {"/usr/bin/systemctl", "/bin/systemctl"}) {
    if (!FileExists(program)) continue;
    const char* const args[] = {"systemctl", "poweroff", nullptr};
    return RunAndWait(program, args);
  }
  return false;
}

void ShutdownThisComputer() {
  SystemPowerControl system;
  ShutdownComputer(system);
}

}  // namespace kelvo

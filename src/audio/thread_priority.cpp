#include "audio/thread_priority.h"

#include <sched.h>

#include <cerrno>

namespace kelvo {

bool ApplyThreadPriority(pthread_t thread, TThreadPriority priority) {
  int policy = priority == TThreadPriority::tpIdle ? SCHED_IDLE : SCHED_OTHER;
  sched_param param{};
  param.sched_priority = 0;
  int error = pthread_setschedparam(thread, policy, &param);
  if (error != 0) errno = error;
  return error == 0;
}

int ThreadPolicy(pthread_t thread) {
  int policy = -1;
  sched_param param{};
  if (pthread_getschedparam(thread, &policy, &param) != 0) return -1;
  return policy;
}

}  // namespace kelvo

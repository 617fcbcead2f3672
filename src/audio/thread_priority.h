// Priorities of the sink's worker thread. Idle is the lowest class the
// system offers a thread (SCHED_IDLE); every other level runs in the normal
// class (SCHED_OTHER), since raising a thread above it needs privileges.
#pragma once

#include <pthread.h>

namespace kelvo {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Puts the thread into the class of the priority. False (errno set) when the
// system refuses: an unprivileged thread may leave SCHED_IDLE only as far as
// its RLIMIT_NICE allows.
bool ApplyThreadPriority(pthread_t thread, TThreadPriority priority);

// The scheduling policy the thread runs under (SCHED_IDLE, SCHED_OTHER, ...).
int ThreadPolicy(pthread_t thread);

}  // namespace kelvo

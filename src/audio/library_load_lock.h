// The process-wide lock with which the decoder inputs serialise the loading
// of their libraries.
#pragma once

#include <mutex>

namespace kelvo {

// Re-entrant for the thread that holds it; lives as long as the process.
std::recursive_mutex& LibraryLoadLock();

}  // namespace kelvo

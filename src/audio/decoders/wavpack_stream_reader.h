// The table of stream callbacks through which the WavPack library reads a
// file and its correction file from the engine's streams. The identifier
// the library passes is the TStream itself; none of the callbacks lets an
// error escape into the library.
#pragma once

#include <wavpack/wavpack.h>

namespace kelvo {

// Lives as long as the process.
WavpackStreamReader* WavpackReaderTable();

}  // namespace kelvo

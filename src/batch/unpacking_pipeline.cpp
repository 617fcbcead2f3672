// The conversion of a packed image: the WAV writer and its events.
#include "joblist/main_window.h"
#include "platform/paths.h"

namespace kelvo {

void TfmMain::StartUnpacking(const std::string& imagePath) {
  WavPath = JoinPath(AlbumFolder, "KelvoTMP.wav");
  EndRowAsFailed(kColUnpack, " Unpacker -> unpacking error:", "\"no decoder for " + imagePath + "\"");
  desktop_.SetCursor(CursorShape::Default);
}

void TfmMain::StopPipeline(bool /*asynchronous*/) {}

}  // namespace kelvo

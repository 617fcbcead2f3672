#include "audio/decoders/wavpack_decoder.h"

#include "audio/au_exception.h"
#include "audio/decoders/decoder_library.h"
#include "audio/decoders/library_names.h"
#include "audio/decoders/wavpack_stream_reader.h"

namespace kelvo {

namespace {

// A function the library lacks stays null: it is reported when first called.
LibraryBinding<WavpackLibrary>& LibWavpack() {
  using W = WavpackLibrary;
  static auto* library = new LibraryBinding<W>(kWavpackLibraryNames,
                                               {{"WavpackOpenFileInputEx", &W::OpenFileInputEx},
                                                {"WavpackGetMode", &W::GetMode},
                                                {"WavpackGetNumChannels", &W::GetNumChannels},
                                                {"WavpackGetSampleRate", &W::GetSampleRate},
                                                {"WavpackGetBitsPerSample", &W::GetBitsPerSample},
                                                {"WavpackGetNumSamples", &W::GetNumSamples},
                                                {"WavpackGetTagItem", &W::GetTagItem},
                                                {"WavpackUnpackSamples", &W::UnpackSamples},
                                                {"WavpackSeekSample", &W::SeekSample},
                                                {"WavpackGetNumErrors", &W::GetNumErrors},
                                                {"WavpackCloseFile", &W::CloseFile}},
                                               false);
  return *library;
}

std::string LibraryName() { return std::string(LibWavpack().FileName()); }

}  // namespace

WavpackLibrary BindWavpack() {
  WavpackLibrary wavpack;
  if (!LibWavpack().Load(wavpack)) throw EAuException(LibraryName() + " library could not be loaded");
  wavpack.loaded = true;
  return wavpack;
}

void CheckWavpackFunction(const WavpackLibrary& library, const void* entry, const char* name) {
  if (!library.loaded) throw EWavpackException("WavPack library \"" + LibraryName() + "\" not loaded!");
  if (!entry) throw EWavpackException(std::string("Function \"") + name + "\" not found in WavPack library!");
}

namespace {

// The entry point, once CheckWavpackFunction has passed it.
template <typename Function>
Function Checked(const WavpackLibrary& library, Function entry, const char* name) {
  CheckWavpackFunction(library, reinterpret_cast<const void*>(entry), name);
  return entry;
}

}  // namespace

TWavpackDecoder::TWavpackDecoder(const WavpackLibrary& library, TStream* stream, TStream* correctionStream, int flags,
                                 int normOffset)
    : library_(library) {
  if (!stream) throw EWavpackException("AStream is nil!");
  auto open = Checked(library_, library_.OpenFileInputEx, "WavpackOpenFileInputEx");
  Stream = stream;
  CorrectionStream = correctionStream;
  char error[256] = {};
  Context = open(WavpackReaderTable(), Stream, CorrectionStream, error, flags, normOffset);
  if (!Context) {
    error[sizeof error - 1] = '\0';
    throw EWavpackException(std::string("Unable to open WavPack-stream! Error: \"") + error + "\"");
  }
}

TWavpackDecoder::~TWavpackDecoder() {
  if (Context && library_.CloseFile) library_.CloseFile(Context);
}

int TWavpackDecoder::Mode() const { return Checked(library_, library_.GetMode, "WavpackGetMode")(Context); }

int TWavpackDecoder::NumChannels() const {
  return Checked(library_, library_.GetNumChannels, "WavpackGetNumChannels")(Context);
}

uint32_t TWavpackDecoder::SampleRate() const {
  return Checked(library_, library_.GetSampleRate, "WavpackGetSampleRate")(Context);
}

int TWavpackDecoder::BitsPerSample() const {
  return Checked(library_, library_.GetBitsPerSample, "WavpackGetBitsPerSample")(Context);
}

uint32_t TWavpackDecoder::NumSamples() const {
  return Checked(library_, library_.GetNumSamples, "WavpackGetNumSamples")(Context);
}

std::string TWavpackDecoder::TagItem(const char* name) const {
  const int length = Checked(library_, library_.GetTagItem, "WavpackGetTagItem")(Context, name, nullptr, 0);
  if (length < 1) return {};
  std::string value(static_cast<size_t>(length) + 1, '\0');
  Checked(library_, library_.GetTagItem, "WavpackGetTagItem")(Context, name, value.data(), length + 1);
  value.resize(static_cast<size_t>(length));
  return value;
}

uint32_t TWavpackDecoder::UnpackSamples(int32_t* buffer, uint32_t frames) {
  return Checked(library_, library_.UnpackSamples, "WavpackUnpackSamples")(Context, buffer, frames);
}

int TWavpackDecoder::NumErrors() const {
  return Checked(library_, library_.GetNumErrors, "WavpackGetNumErrors")(Context);
}

bool TWavpackDecoder::SeekSample(uint32_t sample) {
  return Checked(library_, library_.SeekSample, "WavpackSeekSample")(Context, sample) != 0;
}

}  // namespace kelvo

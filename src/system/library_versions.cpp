#include "system/library_versions.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <span>
#include <string_view>

#include "audio/decoders/library_names.h"
#include "audio/decoders/library_search.h"

namespace kelvo {

namespace {

struct Unload {
  void operator()(void* handle) const { ::dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, Unload>;

// The first of the names that the library search finds and dlopen loads.
// The library stays loaded after dlclose: the decoders load it again anyway,
// and some of them (FFmpeg's dependencies) keep memory from their start-up
// that would otherwise be lost with their unloaded data.
LibraryHandle OpenFirst(std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    std::string path = SearchLibrary(std::string(name));
    if (path.empty()) continue;
    if (void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) return LibraryHandle(handle);
  }
  return nullptr;
}

// The symbol in the library or, for a handle's search, in the libraries it
// depends on; the type is the caller's promise.
template <typename T>
T Symbol(const LibraryHandle& library, const char* name) {
  return library ? reinterpret_cast<T>(::dlsym(library.get(), name)) : nullptr;
}

std::string OrNotFound(const char* text) { return text && *text ? text : kLibraryNotFound; }

std::string FlacVersion() {
  LibraryHandle flac = OpenFirst(kFlacLibraryNames);
  auto* version = Symbol<const char* const*>(flac, "FLAC__VERSION_STRING");
  return OrNotFound(version ? *version : nullptr);
}

std::string WavpackVersion() {
  LibraryHandle wavpack = OpenFirst(kWavpackLibraryNames);
  auto versionString = Symbol<const char* (*)()>(wavpack, "WavpackGetLibraryVersionString");
  return OrNotFound(versionString ? versionString() : nullptr);
}

// FFmpeg's release and the libavcodec that libMACDll.so decodes with.
std::string FfmpegVersion() {
  LibraryHandle mac = OpenFirst(kMacLibraryNames);
  auto versionInfo = Symbol<const char* (*)()>(mac, "av_version_info");
  if (!versionInfo) return kLibraryNotFound;
  std::string text = OrNotFound(versionInfo());
  if (auto codecVersion = Symbol<unsigned (*)()>(mac, "avcodec_version")) {
    unsigned v = codecVersion();
    text += " (libavcodec " + std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." +
            std::to_string(v & 0xFF) + ")";
  }
  return text;
}

std::string CurlVersion() {
  constexpr std::string_view kCurlNames[] = {"libcurl.so.4"};
  LibraryHandle curl = OpenFirst(kCurlNames);
  auto versionInfo = Symbol<curl_version_info_data* (*)(CURLversion)>(curl, "curl_version_info");
  const curl_version_info_data* info = versionInfo ? versionInfo(CURLVERSION_NOW) : nullptr;
  return OrNotFound(info ? info->version : nullptr);
}

}  // namespace

std::vector<LibraryVersion> LoadedLibraryVersions() {
  return {{"libFLAC", FlacVersion()},
          {"WavPack", WavpackVersion()},
          {"FFmpeg (libMACDll.so)", FfmpegVersion()},
          {"libcurl (arcue)", CurlVersion()}};
}

}  // namespace kelvo

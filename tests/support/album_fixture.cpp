#include "support/album_fixture.h"

#include <filesystem>

#include "support/ape_fixture.h"
#include "support/cd_album.h"
#include "support/codec_fixture.h"
#include "support/pcm_fixture.h"

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {

const char* Extension(ImageKind kind) {
  switch (kind) {
    case ImageKind::kWav:
      return ".wav";
    case ImageKind::kFlac:
      return ".flac";
    case ImageKind::kWavPack:
    case ImageKind::kWavPackHybrid:
      return ".wv";
    case ImageKind::kApe:
      return ".ape";
  }
  return "";
}

// The image encoded in a scratch folder (encoders leave their inputs and
// logs behind), then moved beside the sheet.
void Encode(ImageKind kind, const std::string& pcm, const std::string& wav, const std::string& image) {
  TempDir scratch;
  std::string made;
  switch (kind) {
    case ImageKind::kWav:
      made = scratch.Write("image", wav);
      break;
    case ImageKind::kFlac:
      made = MakeFlac(scratch, "image.flac", wav);
      break;
    case ImageKind::kWavPack:
      made = MakeWavpack(scratch, "image.wv", wav);
      break;
    case ImageKind::kWavPackHybrid:
      made = MakeWavpack(scratch, "image.wv", wav, {"-b3", "-c"});
      break;
    case ImageKind::kApe:
      made = EncodeApe(scratch, "image.ape", PcmFormat{}, pcm);
      break;
  }
  fs::rename(made, image);
  if (kind == ImageKind::kWavPackHybrid) fs::rename(made + "c", image + "c");
}

}  // namespace

std::string BuiltArcue() { return std::string(KELVO_BIN_DIR) + "/arcue"; }

AlbumFiles MakeAlbum(const TempDir& music, const std::string& folder, ImageKind kind, uint32_t sectors, uint32_t seed) {
  std::string pcm = CdPcm(sectors, seed);
  std::string wav = WavFile(PcmFormat{}, pcm);
  std::vector<uint32_t> starts{0, sectors / 3};

  TempDir reference;
  reference.Write("disc.wav", wav);
  AlbumFiles album;
  album.entry = DatabaseEntryFor(BuiltArcue(), reference.Write("disc.cue", CdSheet("disc.wav", starts)));

  std::string imageName = folder + Extension(kind);
  album.sheet = music.Write(folder + "/" + folder + ".cue", CdSheet(imageName, starts));
  album.image = music / (folder + "/" + imageName);
  Encode(kind, pcm, wav, album.image);
  return album;
}

AlbumFiles MakeTrackAlbum(const TempDir& music, const std::string& folder, const std::vector<ImageKind>& tracks,
                          uint32_t sectors, uint32_t seed) {
  std::string pcm = CdPcm(sectors * static_cast<uint32_t>(tracks.size()), seed);
  std::vector<uint32_t> starts;
  for (uint32_t t = 0; t < tracks.size(); ++t) starts.push_back(t * sectors);

  TempDir reference;
  reference.Write("disc.wav", WavFile(PcmFormat{}, pcm));
  AlbumFiles album;
  album.entry = DatabaseEntryFor(BuiltArcue(), reference.Write("disc.cue", CdSheet("disc.wav", starts)));

  std::vector<std::string> names;
  music.MakeDir(folder);
  for (size_t t = 0; t < tracks.size(); ++t) {
    std::string name = (t < 9 ? "0" : "") + std::to_string(t + 1) + Extension(tracks[t]);
    names.push_back(name);
    std::string trackPcm = pcm.substr(t * sectors * 2352, size_t(sectors) * 2352);
    Encode(tracks[t], trackPcm, WavFile(PcmFormat{}, trackPcm), music / (folder + "/" + name));
  }
  album.sheet = music.Write(folder + "/" + folder + ".cue", CdTrackSheet(names));
  album.image = music / (folder + "/" + names.front());
  return album;
}

}  // namespace kelvo::test

#include "support/album_fixture.h"

#include <filesystem>

#include "support/ape_fixture.h"
#include "support/cd_album.h"
#include "support/pcm_fixture.h"
#include "support/codec_fixture.h"

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {

const char* Extension(ImageKind kind) {
  switch (kind) {
    case ImageKind::Wav: return ".wav";
    case ImageKind::Flac: return ".flac";
    case ImageKind::WavPack:
    case ImageKind::WavPackHybrid: return ".wv";
    case ImageKind::Ape: return ".ape";
  }
  return "";
}

// The image encoded in a scratch folder (encoders leave their inputs and
// logs behind), then moved beside the sheet.
void Encode(ImageKind kind, const std::string& pcm, const std::string& wav, const std::string& image) {
  TempDir scratch;
  std::string made;
  switch (kind) {
    case ImageKind::Wav: made = scratch.Write("image", wav); break;
    case ImageKind::Flac: made = MakeFlac(scratch, "image.flac", wav); break;
    case ImageKind::WavPack: made = MakeWavpack(scratch, "image.wv", wav); break;
    case ImageKind::WavPackHybrid: made = MakeWavpack(scratch, "image.wv", wav, {"-b3", "-c"}); break;
    case ImageKind::Ape: made = EncodeApe(scratch, "image.ape", PcmFormat{}, pcm); break;
  }
  fs::rename(made, image);
  if (kind == ImageKind::WavPackHybrid) fs::rename(made + "c", image + "c");
}

}  // namespace

std::string BuiltArcue() { return std::string(KELVO_BIN_DIR) + "/arcue"; }

AlbumFiles MakeAlbum(const TempDir& music, const std::string& folder, ImageKind kind, uint32_t sectors,
                     uint32_t seed) {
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

}  // namespace kelvo::test

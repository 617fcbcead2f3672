// What the verifier found about a disc, read once from the JSON object it
// writes beside its text report and from its exit status. Everything the
// front ends tell of a verdict (the Result text, JSON rows, summaries, exit
// statuses) is rendered from this one value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// How a row of a batch ended. kChanged: the audio is not what it was at
// the album's last check although its images kept their size and time.
enum class RowEnd { kAccurate, kNotAccurate, kNotInDatabase, kNotChecked, kError, kStopped, kChanged };
inline constexpr size_t kRowEndCount = 7;

// "accurate", "not accurate", "not in database", "not checked", "error",
// "stopped", "changed".
// Unknown names read as kError.
const char* RowEndName(RowEnd end);
RowEnd RowEndNamed(std::string_view name);

// How the database was asked.
enum class Lookup { kUnknown, kFound, kNotFound, kOffline, kFailed };

// A track as the database judged it; kSilent and kData tracks, and kUnknown
// ones, say nothing about the rip.
enum class TrackStatus { kUnknown, kAccurate, kNotAccurate, kNoEntry, kSilent, kData };

struct TrackVerdict {
  int number = 0;
  TrackStatus status = TrackStatus::kUnknown;
  uint32_t confidence = 0;  // of the matching records
  uint32_t total = 0;       // of all records
  int32_t offset = 0;       // samples; 0 when it matched as ripped
  uint32_t crc32 = 0;       // of the track's audio

  // Accurate, not accurate or without an entry: a track the database could judge.
  bool Judged() const;
};

// How the second database, CTDB, judged the disc.
enum class CtdbStatus { kNotAsked, kAccurate, kNotAccurate, kNotInDatabase, kError };

struct CtdbTrack {
  int number = 0;
  bool accurate = false;
  uint32_t confidence = 0;
  int32_t offset = 0;
};

struct CtdbVerdict {
  CtdbStatus status = CtdbStatus::kNotAsked;
  uint32_t confidence = 0;  // of the records that match the disc
  uint32_t total = 0;       // of all records
  int32_t offset = 0;       // samples; 0 when it matched as ripped
  std::vector<CtdbTrack> tracks;
};

struct Verdict {
  Lookup lookup = Lookup::kUnknown;  // of AccurateRip
  std::string text;                  // the verdict in the verifier's words
  std::string error;                 // why the input could not be checked
  std::vector<TrackVerdict> tracks;  // AccurateRip's judgement
  uint32_t crc32 = 0;                // of the whole audio
  CtdbVerdict ctdb;
  std::string verifierVersion;  // of the verifier that judged
  // With CTDB asked: the tracks judged, those either database confirms,
  // and those each one confirms.
  int judgedTracks = 0;
  int accurateTracks = 0;
  int byAccurateRip = 0;
  int byCtdb = 0;

  bool CtdbAsked() const { return ctdb.status != CtdbStatus::kNotAsked; }
  // Accurate by CTDB while AccurateRip confirms no track.
  bool ByCtdbAlone() const { return byCtdb > 0 && byAccurateRip == 0; }
};

// Lenient: keys that are missing or of another type leave their defaults;
// text that is no JSON object gives an empty verdict.
Verdict ReadVerdict(std::string_view json);

// The verifier's names of the lookup and of a track's status ("found",
// "not-accurate", ...), both ways; unknown names read as kUnknown.
const char* LookupName(Lookup lookup);
Lookup LookupNamed(std::string_view name);
const char* TrackStatusName(TrackStatus status);
TrackStatus TrackStatusNamed(std::string_view name);
// "accurate", "not accurate", "not in database", "error"; "" when not asked.
const char* CtdbStatusName(CtdbStatus status);

// How a verifier run that ended with exitCode ends its row: 0 accurate, 1
// not accurate, 2 not in the database or not looked up (the lookup tells
// which), anything else an error.
RowEnd EndOfVerifier(int exitCode, const Verdict& verdict);

}  // namespace kelvo

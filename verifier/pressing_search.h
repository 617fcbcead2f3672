// Good rips of another pressing. Pressings of one disc differ by a shift of
// at most 2939 samples, and the database keeps the checksums of each, so a
// track that matches no record as ripped may match one at an offset N: over
// the rip's samples from the track's start + N to its end + N.
//
// The window of a track that spans stream samples [s, e) is, at offset N,
// the stream's [s + N, e + N); samples outside the stream (before its
// sample 0 or past its end, see DiscLayout) count as zero. v1, v2 and the
// frame-450 sum are taken over the window exactly as over a track as
// ripped: the window's i-th sample (1-based) weighs i, the first audio track
// leaves out the window's first 2939 samples and the last audio track the
// window's last 2940, and frame 450 is the window's samples 450 × 588 + 1
// to 451 × 588. That is what the database holds for the pressing whose
// tracks are these windows: a rip of it computes the same sums over the
// same samples. With |N| <= 2939 the first and last track weigh no sample
// outside the stream: the zeros from outside fall on the samples left out
// (save in the frame-450 window of a last track shorter than 456 sectors).
#pragma once

#include <cstddef>
#include <functional>

#include "disc_layout.h"
#include "stream_reader.h"
#include "verifier.h"

namespace kelvo::arcue {

// Judges again, once the disc was found, each audio track of the report
// that matches no record as ripped. It tries the offsets at which the
// track's frame-450 sum equals a frame-450 value its records give; a track
// without one (too short for frame 450) or whose frame 450 matches at too
// many offsets to tell (a steady tone) tries the offsets the other tracks
// found. The best match (the highest confidence, then the smallest shift)
// makes the track accurate at that offset. Reads nothing when every track
// matches as ripped; otherwise a track's samples once per offset tried.
// entryOf: a track number's entry in the records.
void JudgeOtherPressings(Report& report, const DiscLayout& layout, const StreamReader& stream,
                         const std::function<size_t(int)>& entryOf);

}  // namespace kelvo::arcue

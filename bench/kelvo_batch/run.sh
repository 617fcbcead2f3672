#!/usr/bin/env bash
# kelvo-batch against the reference tools doing the same work: a folder of
# albums (FLAC, WavPack, Monkey's Audio and WAV images of synthetic CD audio)
# checked by kelvo-batch, and side by side, in the same run, each image
# decoded by `flac -d`, `wvunpack` or `ffmpeg` and the WAV checked by `arcue`.
# The verifier runs offline in both, so no network is timed.
# With --format EXT (flac, wv, ape or wav): three albums of that format only.
# With --jobs-compare: twelve WavPack and Monkey's Audio albums, one per
# folder, checked by kelvo-batch --jobs 1 and --jobs 2, and the ratio.
#   bench/kelvo_batch/run.sh [--minutes N] [--runs N] [--format EXT] [--jobs-compare] [--build DIR]
#   (defaults 5, 3, six albums of every format, the reference comparison, build)
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=5 runs=3 compare=reference build=build format=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --format) format=$2; shift 2 ;;
    --jobs-compare) compare=jobs; shift ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--minutes N] [--runs N] [--format EXT] [--jobs-compare] [--build DIR]" >&2; exit 2 ;;
  esac
done
[[ -x $build/bin/kelvo-batch ]] || scripts/build

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/program
mkdir -p "$program"
cp "$build"/bin/kelvo-batch "$build"/bin/arcue "$build"/bin/libMACDll.so "$program/"
export KELVO_AR_OFFLINE=1 KELVO_AR_CACHE=$work/cache

echo "making $minutes-minute albums ..."
library=()
[[ $compare == jobs ]] && library=(--jobs-library)
[[ -n $format && $compare != jobs ]] && library=(--format "$format")
python3 bench/kelvo_batch/make_albums.py "$work/music" "$minutes" "${library[@]}" | while read -r name ext; do
  dir=$work/music/$name
  case $ext in
    flac) flac -s -f "$dir/$name.wav" -o "$dir/$name.flac" ;;
    wv) wavpack -q -y "$dir/$name.wav" -o "$dir/$name.wv" ;;
    ape) jmac c2 "$dir/$name.wav" "$dir/$name.ape" >/dev/null 2>&1 </dev/null ;;  # exits 0 even on failure
  esac
  [[ $ext == wav || -s $dir/$name.$ext ]] || { echo "could not make $dir/$name.$ext" >&2; exit 1; }
  [[ $ext == wav ]] || rm "$dir/$name.wav"
done

# The reference tools, one album after the other, into a scratch WAV file.
reference() {
  local scratch=$work/scratch
  for dir in "$work"/music/*/; do
    local name cue image
    name=$(basename "$dir")
    cue=$dir$name.cue
    image=$(sed -n 's/^FILE "\(.*\)" WAVE.*/\1/p' "$cue" | tr -d '\r')
    mkdir -p "$scratch"
    case $image in
      *.flac) flac -s -f -d "$dir$image" -o "$scratch/KelvoTMP.wav" ;;
      *.wv) wvunpack -q -y "$dir$image" -o "$scratch/KelvoTMP.wav" ;;
      *.ape) ffmpeg -v quiet -y -i "$dir$image" -f wav -c:a pcm_s16le "$scratch/KelvoTMP.wav" ;;
      *.wav) cp "$dir$image" "$scratch/KelvoTMP.wav" ;;
    esac
    sed 's/^FILE "[^"]*"/FILE "KelvoTMP.wav"/' "$cue" > "$scratch/KelvoTMP.cue"
    "$program/arcue" "$scratch/KelvoTMP.cue" >/dev/null || [[ $? -eq 2 ]]
    rm -rf "$scratch"
  done
}
ours() { "$program/kelvo-batch" --quiet "$@" "$work/music" || [[ $? -eq 1 ]]; }

seconds() { local start end; start=$(date +%s%N); "$@"; end=$(date +%s%N); echo $(((end - start) / 1000000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

if [[ $compare == jobs ]]; then
  one_ms=() two_ms=()
  for ((i = 0; i < runs; i++)); do
    if ((i % 2)); then two_ms+=("$(seconds ours --jobs 2)"); one_ms+=("$(seconds ours --jobs 1)")
    else one_ms+=("$(seconds ours --jobs 1)"); two_ms+=("$(seconds ours --jobs 2)"); fi
  done
  one=$(printf '%s\n' "${one_ms[@]}" | median)
  two=$(printf '%s\n' "${two_ms[@]}" | median)
  printf '%d albums of %s minutes, median of %d runs, %d cores\n' "$(ls "$work/music" | wc -l)" "$minutes" "$runs" "$(nproc)"
  awk -v a="$one" -v b="$two" 'BEGIN {
    printf "  kelvo-batch --jobs 1: %6.2f s\n", a / 1000
    printf "  kelvo-batch --jobs 2: %6.2f s\n", b / 1000
    printf "  speed-up:             %6.2f\n", a / b }'
  exit 0
fi

# One album at a time, as the reference tools run.
ours_ms=() ref_ms=()
for ((i = 0; i < runs; i++)); do  # taking turns, so neither always has the warmer cache
  if ((i % 2)); then ref_ms+=("$(seconds reference)"); ours_ms+=("$(seconds ours --jobs 1)")
  else ours_ms+=("$(seconds ours --jobs 1)"); ref_ms+=("$(seconds reference)"); fi
done
o=$(printf '%s\n' "${ours_ms[@]}" | median)
r=$(printf '%s\n' "${ref_ms[@]}" | median)
albums=$(ls "$work/music" | wc -l)
printf '%d albums of %s minutes, median of %d runs\n' "$albums" "$minutes" "$runs"
awk -v o="$o" -v r="$r" 'BEGIN {
  printf "  kelvo-batch:               %6.2f s\n", o / 1000
  printf "  reference tools + arcue:   %6.2f s\n", r / 1000
  printf "  ratio kelvo-batch / tools: %6.2f\n", o / r }'

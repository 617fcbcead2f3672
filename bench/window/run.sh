#!/usr/bin/env bash
# The window's batch against kelvo-batch --jobs 1 on the same small albums
# (WAV images, the verifier offline), under a virtual X server: the time of
# each (the window's batch alone: its run less a run that only adds the
# albums), and the window's peak memory with the albums only added and with
# them checked, at two library sizes, so the memory an album costs once
# checked and the time a row costs as the grid grows can be read off.
#   bench/window/run.sh [--albums N] [--seconds S] [--build DIR]
#   (defaults 300 albums of 10 seconds, build/)
# Prints "LABEL: value" lines that bench/run reads.
set -euo pipefail
cd "$(dirname "$0")/../.."
albums=300 seconds=10 build=build
while [[ $# -gt 0 ]]; do
  case "$1" in
    --albums) albums=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--albums N] [--seconds S] [--build DIR]" >&2; exit 2 ;;
  esac
done
[[ -x $build/bin/QV_KelvoTest ]] || scripts/build

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/program
mkdir -p "$program"
cp "$build"/bin/QV_KelvoTest "$build"/bin/kelvo-batch "$build"/bin/arcue "$build"/bin/libMACDll.so "$program/"
export KELVO_AR_OFFLINE=1 KELVO_AR_CACHE=$work/cache KELVO_CTDB=0 LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"
printf '[ProcessSettings]\r\nEnableSound=0\r\n' >"$program/Settings.ini"

# seconds and peak kB of a command: "S KB"
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
  tail -n 1 "$work/time"
}
# The window with the albums of a folder added; checked when batch is 1.
window() {  # FOLDER BATCH
  rm -f "$program/KelvoTestGUILog.txt"
  find "$1" -name '~*.txt' -delete
  # Start is pressed after the delay; the folder must be added by then.
  measure xvfb-run -a -s '-screen 0 1280x1024x24' env KELVO_SCREENSHOT="$work/shot.png" \
    KELVO_SCREENSHOT_DELAY_MS=4000 KELVO_SCREENSHOT_BATCH="$2" "$program/QV_KelvoTest" "$1"
  local reports
  reports=$(find -L "$1" -name '~*.txt' | wc -l)
  if [[ $2 == 1 && $reports -ne $(ls "$1" | wc -l) ]]; then
    echo "the window checked $reports of $(ls "$1" | wc -l) albums" >&2
  fi
}

small=$albums large=$((albums * 3))
echo "making $large albums of $seconds s ..." >&2
python3 bench/window/make_small_albums.py "$work/all" "$large" "$seconds"
mkdir "$work/small"
for dir in $(ls "$work/all" | head -n "$small"); do ln -s "$work/all/$dir" "$work/small/$dir"; done

read -r batch_s batch_kb < <(measure "$program/kelvo-batch" --jobs 1 --per-album "$work/small")
read -r win_s win_kb < <(window "$work/small" 1)
read -r idle_s idle_kb < <(window "$work/small" 0)
read -r big_s big_kb < <(window "$work/all" 1)
read -r bigidle_s bigidle_kb < <(window "$work/all" 0)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms_per_album() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (a - b) * 1000 / n }'; }
kb_per_album() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (a - b) / n }'; }
echo "kelvo-batch --jobs 1: $batch_s s, $((batch_kb / 1024)) MB ($small albums)"
# The window's batch alone: its run with the albums checked less its run
# with them only added (start, folder search and screenshot in both).
win_batch=$(awk -v a="$win_s" -v b="$idle_s" 'BEGIN { printf "%.2f", a - b }')
echo "window: $win_batch s ($small albums; $win_s s with start and folder search)"
echo "ratio window / kelvo-batch: $(ratio "$win_batch" "$batch_s")"
echo "window memory, added: $((idle_kb / 1024)) MB ($small albums, not checked)"
echo "window memory, checked: $((win_kb / 1024)) MB ($small albums)"
echo "window ms per album, $small rows: $(ms_per_album "$win_s" "$idle_s" "$small")"
echo "window ms per album, $large rows: $(ms_per_album "$big_s" "$bigidle_s" "$large")"
echo "window kB per album checked, $small rows: $(kb_per_album "$win_kb" "$idle_kb" "$small")"
echo "window kB per album checked, $large rows: $(kb_per_album "$big_kb" "$bigidle_kb" "$large")"

#!/usr/bin/env bash
# kelvo-batch --new-only over a library where nothing changed: a folder of
# small albums (a few sectors of WAV audio each) checked once against a
# database on loopback that knows none of them, so that each gets a record
# ("not in database"), then timed as --new-only runs, which find every album
# unchanged and decode nothing.
#   bench/kelvo_batch/new_only.sh [--albums N] [--runs N] [--build DIR]
#   (defaults 5000, 3, build)
set -euo pipefail
cd "$(dirname "$0")/../.."
albums=5000 runs=3 build=build
while [[ $# -gt 0 ]]; do
  case "$1" in
    --albums) albums=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--albums N] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
[[ -x $build/bin/kelvo-batch ]] || scripts/build

work=$(mktemp -d)
server=
trap '[[ -n $server ]] && kill "$server"; rm -rf "$work"' EXIT
program=$work/program
mkdir -p "$program"
cp "$build"/bin/kelvo-batch "$build"/bin/arcue "$build"/bin/libMACDll.so "$program/"

echo "making $albums albums ..."
python3 - "$work/music" "$albums" <<'PY'
import os, struct, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "%03d" % (i // 100), "album%05d" % i)
    os.makedirs(folder)
    sectors = 10 + i % 7
    data = bytes((j * 7 + i) & 0xFF for j in range(2352)) * sectors
    with open(os.path.join(folder, "a.wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16) + b"data" + struct.pack("<I", len(data)))
        f.write(data)
    with open(os.path.join(folder, "a.cue"), "w", newline="") as f:
        f.write('FILE "a.wav" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n')
PY

# A database on loopback that holds no disc: every lookup is a 404.
python3 - "$work/port" <<'PY' &
import http.server, sys
class NoDisc(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), NoDisc)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
PY
server=$!
for _ in $(seq 50); do [[ -s $work/port ]] && break; sleep 0.1; done
export KELVO_AR_URL=http://127.0.0.1:$(cat "$work/port")/accuraterip KELVO_AR_CACHE=$work/cache KELVO_CTDB=0

echo "first check of every album (kelvo-batch --jobs 2) ..."
start=$(date +%s.%N)
status=0
"$program/kelvo-batch" --jobs 2 --quiet "$work/music" || status=$?
[[ $status -le 1 ]] || { echo "the first run failed ($status)" >&2; exit 1; }
echo "first run: $(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  "$program/kelvo-batch" --new-only --json "$work/music" >"$work/out" 2>/dev/null
  times+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.3f", b - a}')")
done
skipped=$(tail -1 "$work/out" | python3 -c 'import json, sys; print(json.load(sys.stdin)["summary"].get("skipped", 0))')
[[ $skipped == "$albums" ]] || { echo "only $skipped of $albums albums were skipped" >&2; exit 1; }
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
echo "albums skipped: $skipped"
echo "library: $(du -k "$program/library.sqlite" | cut -f1) kB"
echo "kelvo-batch --new-only: $median s"

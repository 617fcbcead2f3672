#!/usr/bin/env bash
# Builds the Debian package from the build folder given (scripts/package,
# which also runs lintian), installs it with dpkg, and uses the installed
# programs as a user would: kelvo-batch and arcue from /usr/bin on a small
# album, QV_KelvoTest under Xvfb with a screenshot (kept as
# BUILD-FOLDER/package_test_window.png), the manual page, the
# desktop entry and the AppStream data. Settings and logs must land in the
# XDG folders of a temporary home, never beside the programs. The package is
# purged at the end and no file of it may remain.
#   install_test.sh BUILD-FOLDER
set -euo pipefail
# The tools' messages (dpkg's, man's) in English and UTF-8, whatever the
# caller's locale; the installed programs run in a user's C.UTF-8 below.
export LC_ALL=C.UTF-8
unset LANGUAGE
build=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/../..")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
command -v dpkg >/dev/null || skip "dpkg is missing"
if dpkg-query -W -f='${Status}' kelvo-tester 2>/dev/null | grep installed >/dev/null; then
  skip "kelvo-tester is installed on this machine already; the test leaves it alone"
fi
for tool in desktop-file-validate appstreamcli man xvfb-run python3 lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

work=$(mktemp -d /tmp/kelvo-package-test.XXXXXX)
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then dpkg --purge kelvo-tester >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# dpkg waits for nobody: another apt or dpkg run holds its lock for a while.
dpkg_locked() {
  local tries=0
  until "$@" >"$work/dpkg.log" 2>&1; do
    grep -q 'lock' "$work/dpkg.log" || return 1
    (( ++tries < 120 )) || return 1
    sleep 5
  done
}

echo "== package"
deb=$(KELVO_BUILD_DIR="$build" "$source_dir/scripts/package" "$work/deb" | tail -n 1)
[[ -f "$deb" ]] || fail "scripts/package made no package"

echo "== install"
# A Docker image may keep manual pages out of every package (path-exclude
# in /etc/dpkg/dpkg.cfg.d); ours are part of what is tested.
installed=1
if ! dpkg_locked dpkg --path-include='/usr/share/man/man1/*' -i "$deb"; then
  grep -q 'dependency problems' "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "dpkg -i"; }
  echo "installing the missing dependencies with apt-get"
  DEBIAN_FRONTEND=noninteractive apt-get install -f -y -qq -o DPkg::Lock::Timeout=600 >/dev/null
fi
dpkg -L kelvo-tester | sort >"$work/files"
for path in /usr/bin/QV_KelvoTest /usr/bin/kelvo-batch /usr/bin/arcue /usr/lib/kelvo-tester/libMACDll.so \
    /usr/share/applications/org.kelvotester.KelvoTester.desktop \
    /usr/share/metainfo/org.kelvotester.KelvoTester.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/kelvo-tester.svg /usr/share/man/man1/kelvo-batch.1.gz \
    /usr/share/man/man1/arcue.1.gz /usr/share/man/man1/QV_KelvoTest.1.gz /usr/share/doc/kelvo-tester/copyright; do
  [[ -f "$path" ]] || fail "$path is not installed"
done
# The three programs, the private library and the data; no test program.
allowed='^(/\.|/usr|/usr/bin(/.*)?|/usr/lib|/usr/lib/kelvo-tester(/.*)?|/usr/share|/usr/share/(applications|metainfo|icons|man|doc)(/.*)?)$'
grep -vE "$allowed" "$work/files" >"$work/unexpected" || true
[[ ! -s "$work/unexpected" ]] || fail "unexpected files in the package: $(tr '\n' ' ' <"$work/unexpected")"
[[ "$(grep '^/usr/bin/' "$work/files" | tr '\n' ' ')" == "/usr/bin/QV_KelvoTest /usr/bin/arcue /usr/bin/kelvo-batch " ]] ||
  fail "/usr/bin holds other programs: $(grep '^/usr/bin/' "$work/files" | tr '\n' ' ')"
readelf -d /usr/bin/QV_KelvoTest | grep 'RUNPATH.*\$ORIGIN/../lib/kelvo-tester' >/dev/null || fail "QV_KelvoTest lacks its RUNPATH"

echo "== desktop entry, AppStream, manual page"
desktop-file-validate /usr/share/applications/org.kelvotester.KelvoTester.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.kelvotester.KelvoTester.metainfo.xml >"$work/appstream.log" ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }
MANPAGER=cat MANWIDTH=80 man kelvo-batch 2>/dev/null >"$work/man.txt" || fail "man kelvo-batch"
grep -q -- '--report-dir' "$work/man.txt" || fail "man kelvo-batch shows no options"

# A user of the installed programs: a home of their own, XDG variables unset
# for kelvo-batch (the defaults below the home) and set for the window.
home=$work/home
mkdir -p "$home"
run_as_user() {
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"
}

echo "== --help and --version without a display"
version=$(dpkg-deb -f "$deb" Version)
for program in QV_KelvoTest kelvo-batch arcue; do
  run_as_user "/usr/bin/$program" --version | grep -F "$version" >/dev/null || fail "$program --version"
  run_as_user "/usr/bin/$program" --help | grep "Usage: $program" >/dev/null || fail "$program --help"
done

echo "== an album checked by arcue and kelvo-batch"
album=$work/music/Album
mkdir -p "$album"
python3 - "$album" <<'PY'
import math, struct, sys
frames = 588 * 75 * 6  # six seconds of CD audio
pcm = b''.join(struct.pack('<hh', int(8000 * math.sin(i * 0.01)), int(8000 * math.sin(i * 0.013)))
               for i in range(frames))
header = b'RIFF' + struct.pack('<I', 36 + len(pcm)) + b'WAVEfmt ' + \
    struct.pack('<IHHIIHH', 16, 1, 2, 44100, 176400, 4, 16) + b'data' + struct.pack('<I', len(pcm))
open(sys.argv[1] + '/Album.wav', 'wb').write(header + pcm)
open(sys.argv[1] + '/Album.cue', 'w').write(
    'FILE "Album.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n')
PY
# The disc's database entry, built from the sums arcue computes, in the
# cache the verifier reads by default ($XDG_CACHE_HOME unset: ~/.cache).
run_as_user KELVO_AR_OFFLINE=1 /usr/bin/arcue --json "$album/Album.cue" >"$work/disc.json" || true
python3 - "$work/disc.json" "$home/.cache/kelvo-tester/accuraterip" <<'PY'
import json, os, struct, sys
disc = json.load(open(sys.argv[1]))
record = struct.pack('<BIII', len(disc['tracks']), *(int(disc[k], 16) for k in ('id1', 'id2', 'cddb')))
for track in disc['tracks']:
    record += struct.pack('<BII', 5, int(track['v2'], 16), int(track['frame450'], 16))
# The database keeps the file below the last three hex digits of id1.
id1 = disc['id1']
path = os.path.join(sys.argv[2], id1[7], id1[6], id1[5], disc['database_file'])
os.makedirs(os.path.dirname(path))
open(path, 'wb').write(record)
PY
run_as_user KELVO_AR_OFFLINE=1 /usr/bin/arcue "$album/Album.cue" >"$work/arcue.txt" ||
  { cat "$work/arcue.txt"; fail "arcue did not find the album accurate"; }
grep -q 'All 2 tracks are accurate' "$work/arcue.txt" || fail "arcue: $(tail -n 1 "$work/arcue.txt")"
run_as_user KELVO_AR_OFFLINE=1 /usr/bin/kelvo-batch "$work/music" >"$work/batch.txt" 2>&1 ||
  { cat "$work/batch.txt"; fail "kelvo-batch did not find the album accurate"; }
log=$home/.local/state/kelvo-tester/KelvoTestGUILog.txt
[[ -f "$log" ]] || fail "kelvo-batch kept no process log in ~/.local/state/kelvo-tester"
[[ $(stat -c %a "$home/.local/state/kelvo-tester") == 700 ]] || fail "the log folder is not private"
[[ -f "$album/~Album.txt" ]] || fail "kelvo-batch wrote no report beside the album"

echo "== the window under Xvfb, started as the menu entry starts it on a folder"
entry=/usr/share/applications/org.kelvotester.KelvoTester.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ "$exec_line" == "QV_KelvoTest %F" ]] || fail "the menu entry runs '$exec_line', not QV_KelvoTest %F"
for type in application/x-cue inode/directory; do
  grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "the menu entry does not open $type"
done
read -ra from_menu <<<"${exec_line% %F}"
export_xdg=(XDG_CONFIG_HOME="$work/xdg/config" XDG_STATE_HOME="$work/xdg/state" XDG_DATA_HOME="$work/xdg/data"
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/xdg/runtime")
mkdir -p -m 0700 "$work/xdg/runtime"
png=$work/window.png
run_as_user "${export_xdg[@]}" KELVO_AR_OFFLINE=1 KELVO_SCREENSHOT="$png" KELVO_SCREENSHOT_BATCH=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "${from_menu[@]}" "$work/music" >"$work/gui.log" 2>&1 || true
[[ -s "$png" ]] || { cat "$work/gui.log"; fail "QV_KelvoTest saved no screenshot"; }
file "$png" | grep 'PNG image' >/dev/null || fail "the screenshot is no PNG"
cp "$png" "$build/package_test_window.png"  # to look at after the run
settings=$work/xdg/config/kelvo-tester/Settings.ini
[[ -f "$settings" ]] || { cat "$work/gui.log"; fail "no Settings.ini in \$XDG_CONFIG_HOME/kelvo-tester"; }
grep -q "^DirForLog=$home\$" "$settings" || fail "the single report's folder is not the home folder"
[[ -f "$work/xdg/state/kelvo-tester/KelvoTestGUILog.txt" ]] || fail "no process log in \$XDG_STATE_HOME/kelvo-tester"
for name in Settings.ini KelvoTestGUILog.txt; do
  [[ ! -e "/usr/bin/$name" ]] || fail "/usr/bin/$name was written"
done

echo "== purge"
dpkg_locked dpkg --purge kelvo-tester || { cat "$work/dpkg.log"; fail "dpkg --purge"; }
installed=0
! dpkg-query -W -f='${Status}' kelvo-tester 2>/dev/null | grep installed >/dev/null || fail "still installed after the purge"
while read -r path; do
  [[ -d "$path" || ! -e "$path" ]] || fail "$path remains after the purge"
done <"$work/files"
[[ ! -e /usr/lib/kelvo-tester ]] || fail "/usr/lib/kelvo-tester remains after the purge"
echo "package test passed"

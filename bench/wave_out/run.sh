#!/usr/bin/env bash
# Builds and runs the WAV writer benchmark: TWaveOut against plain sequential
# writing of the same bytes.
#   bench/wave_out/run.sh [FOLDER] [--size-mb N] [--runs N] [--fsync]
# FOLDER (default: build/bench-wave-out) should be on the disk to measure.
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=build/bench-wave-out
if [[ $# -gt 0 && "$1" != --* ]]; then folder=$1; shift; fi
scripts/build >/dev/null
mkdir -p "$folder"
build/bin/bench_wave_out "$@" "$folder"

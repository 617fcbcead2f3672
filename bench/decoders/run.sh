#!/usr/bin/env bash
# Builds and runs the decoder benchmark: the engine against flac -d,
# wvunpack and ffmpeg on the same minutes of synthetic CD audio.
#   bench/decoders/run.sh [FOLDER] [--minutes N] [--runs N]
# FOLDER (default: build/bench-decoders) keeps the source and the encoded
# images between runs; it should be on the disk to measure.
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=build/bench-decoders
if [[ $# -gt 0 && "$1" != --* ]]; then folder=$1; shift; fi
scripts/build >/dev/null
mkdir -p "$folder"
build/bin/bench_decoders "$@" "$folder"

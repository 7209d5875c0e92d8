#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors (CI runs this), and runs the whole
# test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
TXL_WERROR=ON scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
# Each fuzzer a few seconds on its seeds and kept inputs (a longer run: scripts/fuzz-<name>.sh <seconds>).
cd - >/dev/null
scripts/fuzz-all.sh "${FUZZ_SECONDS:-5}"
# The benchmark once on a small shop (fails only when the program fails, never on a figure) and
# a short fault loop.
scripts/bench.sh --scale 0.005 --runs 1
scripts/faults.sh 6

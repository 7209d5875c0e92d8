#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors (CI runs this), runs the whole test
# suite headless, the GUI-free tests under the sanitizers and against archive libraries, the
# fuzzers, the benchmark and the fault loops briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
TXL_WERROR=ON scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
cd - >/dev/null
# The GUI-free tests once more under the address and undefined-behaviour sanitizers, in a build
# folder of their own (only those tests and the libraries they link; -O1 with line tables keeps
# it quick).
ASAN_DIR="${ASAN_BUILD_DIR:-build-asan}"
[ -f "$ASAN_DIR/build.ninja" ] || cmake -S . -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTXL_SANITIZE=ON >/dev/null
cmake --build "$ASAN_DIR" -j"${JOBS:-$(nproc)}" --target txl_gui_free_tests
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$ASAN_DIR" -L gui-free --output-on-failure -j"$(nproc)"
# The GUI-free tests once more against the libraries as archives (TXL_SHARED_LIBS=OFF), in a build
# folder of their own: a linker takes from an archive only the objects something names, so code
# that installs itself from a static initialiser and is named by nothing drops out there, and the
# tests that need it fail.
STATIC_DIR="${STATIC_BUILD_DIR:-build-static}"
[ -f "$STATIC_DIR/build.ninja" ] || cmake -S . -B "$STATIC_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTXL_SHARED_LIBS=OFF -DTXL_WERROR=ON >/dev/null
cmake --build "$STATIC_DIR" -j"${JOBS:-$(nproc)}" --target txl_gui_free_tests
QT_QPA_PLATFORM=offscreen ctest --test-dir "$STATIC_DIR" -L gui-free --output-on-failure -j"$(nproc)"
# Each fuzzer a few seconds on its seeds and kept inputs (a longer run: scripts/fuzz-<name>.sh <seconds>).
scripts/fuzz-all.sh "${FUZZ_SECONDS:-5}"
# The benchmark once on a small shop (fails only when the program fails, never on a figure), a
# short fault loop and a short race of two posting desks beside a backup loop.
scripts/bench.sh --scale 0.005 --runs 1
scripts/faults.sh 6
scripts/race.sh 20

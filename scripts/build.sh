#!/usr/bin/env bash
# Builds into build/ (BUILD_DIR overrides); configures only the first time or when TXL_WERROR
# asks for another setting (later changes of the CMake files reconfigure by themselves).
# Arguments name the targets to build (default: everything).
#   TXL_WERROR=ON|OFF  warnings as errors (unset: keep the build folder's setting, OFF at first).
#                      Switching recompiles nothing, except, when warnings become errors, the
#                      objects that warned before.
#   JOBS=n             parallel jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
configure=()
[ -f "$BUILD_DIR/build.ninja" ] || configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "${TXL_WERROR:-}" ] && ! grep -qx "TXL_WERROR:BOOL=$TXL_WERROR" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  configure+=(-DTXL_WERROR="$TXL_WERROR")
fi
if ((${#configure[@]})); then
  cmake -S . -B "$BUILD_DIR" -G Ninja "${configure[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" "${targets[@]}"

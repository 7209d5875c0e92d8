#!/usr/bin/env bash
# Shared by scripts/fuzz-<name>.sh: installs clang and its fuzzer runtime when missing, builds one
# fuzzer of fuzz/ into build-fuzz/ (FUZZ_BUILD_DIR overrides), gathers its seeds and runs it for a
# bounded time. A crash, hang, leak or sanitizer report fails the run; the input is kept under
# build-fuzz/artifacts/<name>/ (copy it to fuzz/regressions/<name>/ with the fix).
#   fuzz_run <name> <seconds> <seed file or folder>...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"

fuzz_install() {
  local missing=()
  for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

fuzz_build() {
  [ -f "$FUZZ_BUILD_DIR/build.ninja" ] \
    || CXX=clang++ cmake -S fuzz -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$FUZZ_BUILD_DIR" -j"${JOBS:-3}" --target "fuzz_$1"
}

fuzz_run() {
  local name=$1 seconds=$2
  shift 2
  fuzz_install
  fuzz_build "$name"
  local corpus="$FUZZ_BUILD_DIR/corpus/$name" artifacts="$FUZZ_BUILD_DIR/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  # Seeds: the project's own files and every kept regression input.
  local seed
  for seed in "$@" "fuzz/regressions/$name"; do
    if [ -d "$seed" ]; then
      find "$seed" -maxdepth 1 -type f -exec cp -f {} "$corpus/" \;
    elif [ -f "$seed" ]; then
      cp -f "$seed" "$corpus/"
    fi
  done
  local scratch=/dev/shm
  [ -w "$scratch" ] || scratch="${TMPDIR:-/tmp}"
  echo "Fuzzing $name for ${seconds}s"
  # FUZZ_NO_LEAK_CHECK names fuzzers whose leak check is off for this run (while a leak found in
  # a distribution library is not yet kept out).
  local leaks=1
  case " ${FUZZ_NO_LEAK_CHECK:-} " in *" $name "*) leaks=0 ;; esac
  # FUZZ_SEEDS_ONLY names fuzzers that only run their seeds and kept inputs this time (no
  # mutation), for a parser with a known open library fault.
  local bound=(-max_total_time="$seconds")
  case " ${FUZZ_SEEDS_ONLY:-} " in *" $name "*) bound=(-runs=0) ;; esac
  TMPDIR="$scratch" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" "$FUZZ_BUILD_DIR/fuzz_$name" "${bound[@]}" -detect_leaks="$leaks" -timeout=20 -rss_limit_mb=2048 \
    -max_len="${FUZZ_MAX_LEN:-65536}" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
    2> "$FUZZ_BUILD_DIR/fuzz_$name.log" || {
    tail -n 60 "$FUZZ_BUILD_DIR/fuzz_$name.log" >&2
    echo "fuzz_$name failed; the input is in $artifacts/" >&2
    return 1
  }
  grep -E "^stat::number_of_executed_units|^Done" "$FUZZ_BUILD_DIR/fuzz_$name.log" || true
}

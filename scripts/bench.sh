#!/usr/bin/env bash
# The benchmark on a generated shop (default: the full-size shop; kept in build/shops and
# reused): program start to the login dialog, serial scan, sale posting, list first screens and
# peak memory, each the median of repeated runs beside the bare SQL it needs. Prints the table
# and writes it to build/shops/bench-<time>.txt with the shop's size, seed, commit and core count.
#   scripts/bench.sh [shop options: --scale F, --seed N, --products N ... (see txl-shopgen)] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
scripts/build.sh txl-shopgen txl-bench txl_shell_resources report_packs >/dev/null
mkdir -p "$BUILD_DIR/shops"
OUT="$BUILD_DIR/shops/bench-$(date +%Y%m%d-%H%M%S).txt"
TXL_COMMIT="$(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet 2>/dev/null || echo '+changes')" \
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
  "$BUILD_DIR/bin/txl-bench" --base "$BUILD_DIR/shops" --out "$OUT" "$@" 2> >(grep -v 'propagateSizeHints' >&2)
echo "written to $OUT"

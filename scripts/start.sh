#!/usr/bin/env bash
# Installs what is missing, builds, lays out the program folder (default: shop/) with the
# default files and a fresh shop database, and starts the program.
# An existing database or settings file is never replaced.
set -euo pipefail
cd "$(dirname "$0")/.."
SHOP="${1:-shop}"
scripts/install-deps.sh
# Only what the program needs (txl_program: the programs and the files made at build time),
# and never stopped by a warning of a newer compiler (switching the setting recompiles nothing, so
# a build made by scripts/test.sh is reused as it is).
TXL_WERROR=OFF scripts/build.sh txl_program
BUILD_DIR="${BUILD_DIR:-build}"
mkdir -p "$SHOP"
# Default files, never replacing what the shop already has. The template pack sources
# (resources/report/<pack>/) are installed as the packs made at build time.
(cd resources && find . -type f ! -path './report/*/*' -print0) |
  while IFS= read -r -d '' f; do
    mkdir -p "$SHOP/$(dirname "$f")"
    [ -e "$SHOP/$f" ] || cp "resources/$f" "$SHOP/$f"
  done
[ -d "$BUILD_DIR/program" ] && cp -rf "$BUILD_DIR/program/." "$SHOP/"   # files made at build time
# The program and its libraries (bin/lib/, found beside the program); install replaces each file
# rather than writing into it, so a program still running keeps the files it started with.
install -m 0755 "$BUILD_DIR/bin/txl" "$SHOP/txl"
if compgen -G "$BUILD_DIR/bin/lib/*.so*" >/dev/null; then
  install -d "$SHOP/lib"
  install -m 0644 "$BUILD_DIR"/bin/lib/*.so* "$SHOP/lib/"
fi
mkdir -p "$SHOP/code" "$SHOP/databak"
[ -f "$SHOP/txl.db" ] || "$BUILD_DIR/bin/txl-initdb" "$SHOP/txl.db"
exec "$SHOP/txl"

#!/usr/bin/env bash
# Fuzzes the unpacking of template packs for <seconds> (default 60), seeded with the packs the
# normal build makes (zipped here the same way when there is no build).
source "$(dirname "$0")/fuzz-common.sh"
seeds="$FUZZ_BUILD_DIR/seeds/packs"
mkdir -p "$seeds"
if compgen -G "build/program/report/*.zip" >/dev/null; then
  cp -f build/program/report/*.zip "$seeds/"
else
  for d in resources/report/*/; do
    pack=$(basename "$d")
    (cd "$d" && rm -f "$OLDPWD/$seeds/$pack.zip" && LC_ALL=C.UTF-8 zip -q -X -D -r "$OLDPWD/$seeds/$pack.zip" .)
  done
fi
fuzz_run packs "${1:-60}" "$seeds"

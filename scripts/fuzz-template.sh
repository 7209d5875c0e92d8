#!/usr/bin/env bash
# Fuzzes the report template reader and the layout of what it read for <seconds> (default 60),
# seeded with the shipped templates and those of the packs.
source "$(dirname "$0")/fuzz-common.sh"
seeds="$FUZZ_BUILD_DIR/seeds/template"
mkdir -p "$seeds"
find resources/report -name '*.fr3' | while read -r f; do cp -f "$f" "$seeds/$(printf '%s' "$f" | md5sum | cut -c1-16).fr3"; done
FUZZ_MAX_LEN="${FUZZ_MAX_LEN:-262144}" fuzz_run template "${1:-60}" "$seeds"

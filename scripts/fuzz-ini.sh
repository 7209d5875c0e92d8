#!/usr/bin/env bash
# Fuzzes the settings-file reader for <seconds> (default 60), seeded with the shipped sys.ini.
source "$(dirname "$0")/fuzz-common.sh"
fuzz_run ini "${1:-60}" resources/data/sys.ini

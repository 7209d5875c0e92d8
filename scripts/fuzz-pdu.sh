#!/usr/bin/env bash
# Fuzzes the SMS-DELIVER decoder for <seconds> (default 60), seeded with the PDUs of the tests.
source "$(dirname "$0")/fuzz-common.sh"
seeds="$FUZZ_BUILD_DIR/seeds/pdu"
mkdir -p "$seeds"
grep -ohE '"[0-9A-Fa-f]{16,}"' tests/masterdata/sms/*.cpp | tr -d '"' | sort -u | while read -r pdu; do
  printf '%s' "$pdu" > "$seeds/$pdu"
done
fuzz_run pdu "${1:-60}" "$seeds"

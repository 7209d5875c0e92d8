#!/usr/bin/env bash
# Runs every fuzzer for <seconds> each (default 60); fails when any of them finds something.
set -euo pipefail
cd "$(dirname "$0")"
status=0
for name in ini pdu xls packs template; do
  ./fuzz-$name.sh "${1:-60}" || status=1
done
exit $status

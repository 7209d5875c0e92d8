#!/usr/bin/env bash
# Desks side by side on one small generated shop: one program posts sales (and deletes some), a
# second posts transfers over the same units (and deletes some) and customer payments, a third
# sells a unit, takes it back, sells it again and then deletes the first sale (which must be
# refused: its unit moved since) and the three last first, a fourth makes the program's own
# backups, all at once for the given time. Prints every desk's postings, refusals (a unit taken by
# another desk or moved since: the correct answer), failures and its longest and median wait for
# the file; then the checker runs on the shop and on every finished backup.
# Fails on any failed posting or backup, a wait of RACE_MAX_WAIT_MS or more, or a checker problem.
#   scripts/race.sh [seconds, default 20]
#   RACE_MAX_WAIT_MS=n  the longest wait allowed (default 1000; 0: not checked)
#   RACE_DESKS="..."    the desks (default "sale move history backup"; "pay": payments back to back)
set -euo pipefail
cd "$(dirname "$0")/.."
RUN_SECONDS="${1:-20}"
BUILD_DIR="${BUILD_DIR:-build}"
scripts/build.sh txl-shopgen txl-faults txl-race >/dev/null
BIN="$BUILD_DIR/bin"
export QT_QPA_PLATFORM=offscreen
SHOP="$("$BIN/txl-shopgen" --scale 0.005 --base "$BUILD_DIR/shops")"
WORK="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
cp -r "$SHOP" "$WORK/shop"
seed=1
for desk in ${RACE_DESKS:-sale move history backup}; do
  "$BIN/txl-race" run "$desk" "$WORK/shop" "$RUN_SECONDS" "$seed" "$WORK/$desk.rec" 2>"$WORK/$desk.err" &
  pids+=($!)
  seed=$((seed + 1))
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
pids=()
cat "$WORK"/*.err >&2
"$BIN/txl-race" summary "${RACE_MAX_WAIT_MS:-1000}" "$WORK"/*.rec || status=1
backups=$(find "$WORK/shop/databak" -name kvset.dat 2>/dev/null | wc -l)
if "$BIN/txl-faults" check backup "$WORK/shop" 2>"$WORK/check.err"; then
  echo "race: the checker passes on the shop and on its $backups backups"
else
  echo "race: the checker finds problems:" >&2
  cat "$WORK/check.err" >&2
  status=1
fi
if [ "$status" -eq 0 ]; then echo "race: 1 passed, 0 failed"; else echo "race: 0 passed, 1 failed"; fi
exit "$status"

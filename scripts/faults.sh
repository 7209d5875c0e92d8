#!/usr/bin/env bash
# Fault loops: each operation of the program's own code runs in a loop on a small generated shop
# and is killed with SIGKILL after a random delay, so that kills land before, inside and after
# commits; after every kill the checker opens the shop as the program does and requires it sound.
# The operations: a backup, a restore, a clearing, an .xls import, and every posting through its
# service as its form posts it (bench/FaultOps): sale, transfer, bundle assembly and split, lend,
# give-back, loan conversion, the repairs' registration, record, collection and deletes, payment
# on account, repayment of a sale, other income and expense, and the deletes of sales, returns,
# transfers, purchases, returns to the supplier and conversions (each first refused while a later
# document moved its unit, then deleted last first; "rename-deletes" the same with the unit renamed
# between the documents; "buyback-deletes" a phone returned to the supplier, bought back, renamed and
# a new phone bought under the text it left with, the buy-back's delete refused too), a serial's
# rename (now and then sold under its new text), and the orders of
# both kinds (saved, saved again with other lines, deleted). The states an operation names
# (FaultOps::namedStates: a customer return into another warehouse than its sale's held by
# "rename-deletes", a phone bought back while another unit carries the text it left with held by
# "buyback-deletes", the bundle whose component has opening stock assembled and split) must be held
# at every kill: prepare makes each once through the operation's code, the loop makes them again. txl-faults refuses to start while a kind
# of document has no operation that posts it. "race" runs the sale loop and the
# backup loop at once on one shop, as two desks would; "race2" runs a desk selling and a desk
# transferring the same units beside the backup loop (a posting refused because the other desk
# took a unit first is right and goes on; the refusals seen are counted). A posting that fails
# otherwise ends its loop before the kill and counts as a failure. "upgrade" kills nothing: copies
# of the shop set back to files of versions 0 and 3 (before the unit history) and 6 (the history
# kept under each unit's text now) are upgraded and must pass the checker, and no delete may go
# through on them that the copy which kept its history refuses; the shop must hold the states the
# upgrade names (a purchase under a number drawn before the return it buys back, phones bought back
# as another product and renamed).
#   scripts/faults.sh [runs per operation, default 40] [operations ...]
#   FAULT_SEED=n  the random delays (default 1)      FAULT_MAX_MS=n  longest delay (default 1500)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${1:-40}"
shift || true
OPS=("$@")
[ ${#OPS[@]} -gt 0 ] || OPS=(upgrade sale backup restore clearing import race transfer assemble split lend giveback conversion
                             repair-register repair-record repair-collect repair-delete payment repayment income expense deletes
                             rename-deletes buyback-deletes rename orders
                             race2)
BUILD_DIR="${BUILD_DIR:-build}"
scripts/build.sh txl-shopgen txl-faults txl-bench >/dev/null
BIN="$BUILD_DIR/bin"
export QT_QPA_PLATFORM=offscreen
SHOP="$("$BIN/txl-shopgen" --scale 0.005 --base "$BUILD_DIR/shops")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
RANDOM="${FAULT_SEED:-1}"
# A clearing is one short transaction after the start, and only the first restore changes the
# state: shorter delays land inside them.
max_ms() { case "$1" in clearing) echo "${FAULT_MAX_MS:-500}" ;; *) echo "${FAULT_MAX_MS:-1500}" ;; esac; }
failed=0
for op in "${OPS[@]}"; do
  started=$SECONDS
  if [ "$op" = upgrade ]; then
    if "$BIN/txl-shopgen" --scale 0.005 --base "$BUILD_DIR/shops" --upgraded-copy "$WORK/upgraded" >/dev/null; then
      echo "faults: upgrade: the checker passes on the copies of versions 0, 3 and 6 upgraded and their deletes are decided as kept or refused, $((SECONDS - started)) s"
    else
      echo "faults: upgrade: an upgraded copy fails the checker or lets a delete through that the kept copy refuses" >&2
      failed=$((failed + 1))
    fi
    rm -rf "$WORK/upgraded"
    continue
  fi
  rm -rf "$WORK/pristine"
  cp -r "$SHOP" "$WORK/pristine"
  # the races are checked as a backup is: the shop sound, every finished copy whole
  kind="$op"; loops="$op"
  case "$op" in
    race) kind=backup; loops="backup sale" ;;
    race2) kind=backup; loops="backup race-sale race-transfer" ;;
  esac
  if ! "$BIN/txl-faults" prepare "$kind" "$WORK/pristine"; then
    # prepare makes the operation's named states through its own code: a refusal it expects
    # that does not come fails it as the loop would
    echo "faults: $op: prepare failed" >&2
    failed=$((failed + 1))
    continue
  fi
  bad=0
  MAX_MS="$(max_ms "$op")"
  states=""
  refusals=0
  for ((i = 1; i <= RUNS; i++)); do
    rm -rf "$WORK/run"
    cp -r "$WORK/pristine" "$WORK/run"
    delay=$((RANDOM * 32768 + RANDOM))
    delay=$((delay % MAX_MS))
    pids=()
    : >"$WORK/run.err"
    for loop in $loops; do
      "$BIN/txl-faults" run "$loop" "$WORK/run" "$i" 2>>"$WORK/run.err" &
      pids+=($!)
    done
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    ended=""
    for pid in "${pids[@]}"; do
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null && status=0 || status=$?
      [ "$status" -eq 137 ] || ended="$ended $status"
    done
    refusals=$((refusals + $(grep -c 'the other desk took a unit first' "$WORK/run.err" || true)))
    if [ -n "$ended" ]; then
      # Ended by itself before the kill: only a loop that failed does that.
      echo "faults: $op run $i ended with status$ended before the kill:" >&2
      cat "$WORK/run.err" >&2
      bad=$((bad + 1))
      continue
    fi
    if state="$("$BIN/txl-faults" check "$kind" "$WORK/run" 2>"$WORK/check.err")" &&
       # After a restore the program itself must start on what is there (up to its login).
       { [ "$op" != restore ] || QT_LOGGING_RULES='qt.qpa.*=false' "$BIN/txl-bench" --start-probe "$WORK/run" >/dev/null 2>>"$WORK/check.err"; }; then
      states="$states $state"
    else
      echo "faults: $op run $i, killed after ${delay} ms:" >&2
      cat "$WORK/check.err" >&2
      cp -r "$WORK/run" "$BUILD_DIR/shops/failed-$op-$i" 2>/dev/null || true
      bad=$((bad + 1))
    fi
  done
  before=$(grep -o before <<<"$states" | wc -l || true)
  after=$(grep -o after <<<"$states" | wc -l || true)
  held=$(grep -o held <<<"$states" | wc -l || true)
  echo "faults: $op: $RUNS kills, $((RUNS - bad)) sound$([ "$((before + after))" -gt 0 ] && echo " (left as before: $before, as after: $after)")$([ "$held" -gt 0 ] && echo " (its named states held at $held)")$([ "$op" = race2 ] && echo " (refused as taken first: $refusals)"), $((SECONDS - started)) s"
  [ "$bad" -eq 0 ] || failed=$((failed + 1))
done
ops_ok=$(( ${#OPS[@]} - failed ))
echo "faults: ${ops_ok} passed, ${failed} failed"
[ "$failed" -eq 0 ]

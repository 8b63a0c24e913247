#!/usr/bin/env bash
# The Qt test runner's exit status for each outcome of a real Qt Test program: a skip reads as skipped (77),
# a failure as failed even when another function skipped, and a hang is ended at the runner's time limit
# with nothing of it left running.
# Usage: run_qt_test_test.sh RUNNER PROBE
set -uo pipefail
runner=$1
probe=$2
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Each case: the probe's environment, the runner's time limit, the exit status wanted.
cases=(
  '|60|0'
  'PROBE_SKIP=1|60|77'
  'PROBE_FAIL=1|60|1'
  'PROBE_SKIP=1 PROBE_FAIL=1|60|1'
  'PROBE_SKIP=1 PROBE_HANG=1|2|124'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r environment seconds wanted <<<"$entry"
  started=$SECONDS
  # shellcheck disable=SC2086 # the environment is a list of NAME=VALUE words
  output=$(env $environment "$runner" "$seconds" "$probe" 2>&1)
  status=$?
  [ "$status" -eq "$wanted" ] || fail "[$environment]: exit status $status, wanted $wanted; output:"$'\n'"$output"
  [ $((SECONDS - started)) -le $((seconds + 15)) ] || fail "[$environment]: ran past its time limit"
  grep -q '^Totals: \|^PASS   : SkipProbe::passes' <<<"$output" || fail "[$environment]: the probe's output is not passed through"
done

pgrep -f "^$probe" >/dev/null && fail "a probe is still running after its runner ended"

[ "$failures" -eq 0 ] && echo "all Qt test runner cases passed"
exit $((failures > 0))

#!/usr/bin/env bash
# Runs one Qt Test program for CTest: run_qt_test.sh SECONDS PROGRAM [ARGUMENTS...]
# Qt Test exits 0 when a function skipped, so a program that passed with a skip exits 77 here (the test's
# SKIP_RETURN_CODE) and reads as skipped. A failure always wins over a skip, which CTest's
# SKIP_REGULAR_EXPRESSION would not do. The time limit ends the program itself, so nothing outlives CTest.
set -uo pipefail
readonly kSkipped=77
seconds=$1
shift

transcript=$(mktemp)
trap 'rm -f "$transcript"' EXIT
timeout --kill-after=10 "$seconds" "$@" 2>&1 | tee "$transcript"
status=${PIPESTATUS[0]}

if [ "$status" -ne 0 ]; then
  # Qt Test exits with the number of failed functions; 77 of them must not read as a skip.
  exit $((status == kSkipped ? 1 : status))
fi
grep -q '^SKIP   : ' "$transcript" && exit "$kSkipped"
exit 0

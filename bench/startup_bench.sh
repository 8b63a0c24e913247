#!/usr/bin/env bash
# Starts the desktop program ten times without a display and measures until its main window is shown and
# ready (the demo project open). Usage: bench/startup_bench.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
program="$build/app/tessix"
agent="$build/app/tessix-agent"
[ -x "$program" ] || { echo "Build the desktop first: $program is missing" >&2; exit 1; }

home="$(mktemp -d)"
trap '"$agent" --stop "$home/tessix-studio/TessixService" >/dev/null 2>&1 || true; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home/cache" QT_QPA_PLATFORM=offscreen

runs=10
for run in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  marker=$("$program" demo exit_when_shown 2>/dev/null | grep "main window shown" || true)
  end=$(date +%s%N)
  [ -n "$marker" ] || { echo "run $run: the window never reported itself shown" >&2; exit 1; }
  inside=$(echo "$marker" | grep -o '[0-9]\+ ms' | grep -o '[0-9]\+')
  echo "run $run: shown after $inside ms (process started and ended in $(( (end - start) / 1000000 )) ms)"
  echo "$inside" >> "$home/times"
done
sort -n "$home/times" | awk '{ t[NR] = $1; sum += $1 } END {
  printf "startup to a usable window: median %d ms, min %d ms, max %d ms, mean %.0f ms over %d runs\n",
         t[int((NR + 1) / 2)], t[1], t[NR], sum / NR, NR }'

#!/usr/bin/env bash
# Plants includes against the layers in a copy of a tiny tree and of the checkout's sources and expects
# scripts/check-layers to name each one by file, line and include; the untouched trees must pass.
# Usage: check_layers_test.sh CHECK_LAYERS_SCRIPT
set -uo pipefail
check=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

fresh_tree() {
  rm -rf "$scratch/tree"
  cp -R "$here/tree" "$scratch/tree"
}

# expect STATUS TEXT: runs the check on the scratch tree, wanting that exit status and that text in its output.
expect() {
  local status=$1 text=$2 output actual
  output=$("$check" "$scratch/tree" 2>&1)
  actual=$?
  [ "$actual" -eq "$status" ] || fail "exit status $actual, wanted $status; output:"$'\n'"$output"
  grep -qF -- "$text" <<<"$output" || fail "output lacks [$text]; output:"$'\n'"$output"
}

fresh_tree
expect 0 "layer check: ok"

# Each case: file to write into (relative to the tree), line to append, the text the check must print.
cases=(
  'src/util/text.h|#include "protocol/frame.h"|src/util/text.h:4: #include "protocol/frame.h" (util may not include protocol)'
  'src/util/text.h|#  include "ui/window.h"|src/util/text.h:4: #  include "ui/window.h" (util may not include ui)'
  'src/agent/page.cpp|#include "table/row.h"|src/agent/page.cpp:4: #include "table/row.h" (agent may not include table)'
  'src/table/row.cpp|#include "agent/page.h"|src/table/row.cpp:3: #include "agent/page.h" (table may not include agent)'
  'src/protocol/frame.cpp|#include <QString>|src/protocol/frame.cpp:5: #include <QString> (only ui and app include Qt, not protocol)'
  'src/table/row.cpp|#include <Qsci/qsciscintilla.h>|src/table/row.cpp:3: #include <Qsci/qsciscintilla.h> (only ui and app include Qt, not table)'
  'src/ui/window.cpp|#include "agent/page.h"|src/ui/window.cpp:6: #include "agent/page.h" (ui may not include agent)'
  'src/workspace/query/pages.cpp|#include "ui/window.h"|src/workspace/query/pages.cpp:6: #include "ui/window.h" (workspace may not include ui)'
  'src/workspace/query/pages.cpp|#include "agent/page.h"|src/workspace/query/pages.cpp:6: #include "agent/page.h" (workspace may not include agent)'
  'src/workspace/query/pages.cpp|#include "completion/words.h"|src/workspace/query/pages.cpp:6: #include "completion/words.h" (workspace may not include completion)'
  'src/workspace/query/pages.cpp|#include <QString>|src/workspace/query/pages.cpp:6: #include <QString> (only ui and app include Qt, not workspace)'
  'src/util/odd name ü.cpp|#include "table/row.h"|src/util/odd name ü.cpp:1: #include "table/row.h" (util may not include table)'
  'src/newlayer/thing.cpp|#include "util/text.h"|src/newlayer/thing.cpp: not in a layer of the table'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line text <<<"$entry"
  fresh_tree
  mkdir -p "$(dirname "$scratch/tree/$file")"
  printf '%s\n' "$line" >>"$scratch/tree/$file"
  expect 1 "$text"
done

# The checkout's own sources pass; an include of the desktop planted into a workspace file fails them.
checkout=$(cd "$(dirname "$check")/.." && pwd)
rm -rf "$scratch/tree"
mkdir "$scratch/tree"
cp -R "$checkout/src" "$checkout/app" "$scratch/tree/"
expect 0 "layer check: ok"
planted=src/workspace/query/query_pages.cpp
line=$(($(wc -l <"$scratch/tree/$planted") + 1))
printf '#include "ui/query/query_page.h"\n' >>"$scratch/tree/$planted"
expect 1 "$planted:$line: #include \"ui/query/query_page.h\" (workspace may not include ui)"

[ "$failures" -eq 0 ] && echo "all layer check cases passed"
exit $((failures > 0))

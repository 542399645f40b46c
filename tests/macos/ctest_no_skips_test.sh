#!/usr/bin/env bash
# scripts/ctest-no-skips on two small test lists: one whose test skips as GoogleTest's skip
# reaches ctest (the "[  SKIPPED ]" line), which must fail and name it, and one without, which
# must pass.
#   ctest_no_skips_test.sh <scripts/ctest-no-skips>
set -euo pipefail
script=${1:?usage: ctest_no_skips_test.sh <ctest-no-skips>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/skips" "$work/runs"
cat >"$work/skips/CTestTestfile.cmake" <<'LIST'
add_test(runs sh -c "exit 0")
add_test(needs_node sh -c "echo '[  SKIPPED ] node is not installed'")
set_tests_properties(needs_node PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
LIST
cat >"$work/runs/CTestTestfile.cmake" <<'LIST'
add_test(runs sh -c "exit 0")
LIST

if output=$("$script" --test-dir "$work/skips" 2>&1); then
  printf '%s\n' "$output" >&2
  echo "ctest-no-skips passed a run with a skipped test" >&2
  exit 1
fi
case "$output" in
  *"did not run"*needs_node*) ;;
  *) printf '%s\n' "$output" >&2; echo "ctest-no-skips failed without naming the skipped test" >&2; exit 1 ;;
esac
"$script" --test-dir "$work/runs" >/dev/null || { echo "ctest-no-skips failed a run where every test ran" >&2; exit 1; }
echo "ctest-no-skips: fails on a skipped test, passes otherwise"

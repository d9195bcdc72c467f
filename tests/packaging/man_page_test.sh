#!/usr/bin/env bash
# The man page renders without a warning from groff (and from mandoc's lint,
# where mandoc is installed) and carries the program's version.
# Arguments: build folder, source folder, version.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2 VERSION=$3
. "$SOURCE_DIR/tests/packaging/common.sh"
require_tools groff

page=$BUILD_DIR/cartola.1
groff -man -Tutf8 -ww "$page" >"$WORK/page.txt" 2>"$WORK/warnings" || fail "groff failed"
[ -s "$WORK/warnings" ] && fail "groff warns: $(cat "$WORK/warnings")"

if command -v mandoc >/dev/null; then
  mandoc -Tlint -Wstyle "$page" >"$WORK/lint" 2>&1 || fail "mandoc lint: $(cat "$WORK/lint")"
  [ -s "$WORK/lint" ] && fail "mandoc lint: $(cat "$WORK/lint")"
else
  echo "mandoc is not installed: lint not run"
fi

grep -q "cartola $VERSION" "$WORK/page.txt" || fail "the page does not name version $VERSION"
echo "PASSED"

#!/usr/bin/env bash
# The bash completion, loaded into a plain bash: registered for cartola, it
# offers the tool letters, then the files each tool takes.
# Arguments: build folder, source folder.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2
. "$SOURCE_DIR/tests/packaging/common.sh"

cd "$WORK" && touch a.nes B.FFE c.hdr d.prm notes.txt .hidden.nes && mkdir rom

# The replies for a command line given as the words bash makes of it (a colon
# is a word of its own), the cursor at the end of the last word.
replies() {
  bash --norc --noprofile -c '
    . "$1" && shift
    complete -p cartola >/dev/null || exit 3
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _cartola
    ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' \
    completion "$SOURCE_DIR/completions/cartola.bash" "$@"
}

registered=$(bash --norc --noprofile -c '. "$1" && complete -p cartola' completion \
  "$SOURCE_DIR/completions/cartola.bash")
expect_text "registration" "$registered" "complete -F _cartola cartola"

failures=0
check() {
  local what=$1 expected=$2 actual
  shift 2
  actual=$(replies "$@")
  if [ "$actual" != "$expected" ]; then
    echo "$what: expected [$expected], got [$actual]" >&2
    failures=$((failures + 1))
  fi
}
check "tool letters"                "L L:S c d d:f d:f1 d:l e i j l l:s o s v w " cartola ""
check "letters and files beginning l" "l l:s " cartola l
check "the simple list after l:"    "s " cartola l :
check "short form: images by name"  "a.nes " cartola a
check "options"                     "--help --version " cartola --
check "view: every layout"          "B.FFE a.nes d.prm rom " cartola w ""
check "database check: every layout" "B.FFE a.nes d.prm rom " cartola d ""
check "database report: any name"   "B.FFE a.nes c.hdr d.prm notes.txt rom " cartola d : l ""
check "convert: iNES and FFE"       "B.FFE a.nes rom " cartola c ""
check "split: iNES and FFE"         "B.FFE a.nes rom " cartola S ""
check "join: parameter files"       "d.prm rom " cartola j ""
check "save header: iNES"           "a.nes rom " cartola v ""
check "load header: iNES image"     "a.nes rom " cartola o ""
check "load header: header file"    "c.hdr rom " cartola o a.nes ""
check "list: any file name"         "B.FFE a.nes c.hdr d.prm notes.txt rom " cartola l : s ""
check "facts: images, the first"     "B.FFE a.nes d.prm rom " cartola i ""
check "facts: images, any further"  "B.FFE a.nes d.prm rom " cartola i a.nes d.prm ""
check "nothing past the last argument" "" cartola w a.nes ""
check "hidden names when asked for"  ". .. .hidden.nes " cartola w .
((failures == 0)) || fail "$failures completion cases"
echo "PASSED"

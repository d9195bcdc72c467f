#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the file tree, and the installed
# program finding its manual under share/doc (and not without it).
# Arguments: build folder, source folder.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2
. "$SOURCE_DIR/tests/packaging/common.sh"

prefix=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null || fail "cmake --install"

tree=$(cd "$prefix" && find . -printf '%M %p\n' | sort -k2)
echo "$tree"
expect_text "install tree" "$tree" "\
drwxr-xr-x .
drwxr-xr-x ./bin
-rwxr-xr-x ./bin/cartola
drwxr-xr-x ./share
drwxr-xr-x ./share/bash-completion
drwxr-xr-x ./share/bash-completion/completions
-rw-r--r-- ./share/bash-completion/completions/cartola
drwxr-xr-x ./share/doc
drwxr-xr-x ./share/doc/cartola
-rw-r--r-- ./share/doc/cartola/cartola.txt
drwxr-xr-x ./share/man
drwxr-xr-x ./share/man/man1
-rw-r--r-- ./share/man/man1/cartola.1"

cmp -s "$prefix/share/doc/cartola/cartola.txt" "$SOURCE_DIR/cartola.txt" ||
  fail "the installed manual is not cartola.txt"

expect_sample_view "$prefix/bin/cartola"

# Started through a symbolic link elsewhere, the program still finds the
# manual from its real file.
mkdir "$WORK/links" && ln -s "$prefix/bin/cartola" "$WORK/links/cartola"
expect_sample_view "$WORK/links/cartola"

# Neither beside the program nor under share/doc: the missing-manual box.
rm "$prefix/share/doc/cartola/cartola.txt"
output=$(cd "$SOURCE_DIR/samples" && "$prefix/bin/cartola" demo.nes </dev/null 2>&1)
case $output in
  *"Cartola cannot find the documentation"*) ;;
  *) fail "no missing-manual box without the manual: $output" ;;
esac
echo "PASSED"

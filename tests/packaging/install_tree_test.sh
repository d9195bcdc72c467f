#!/usr/bin/env bash
# `cmake --install --strip` into a fresh prefix after `--target cartola`, as
# README installs: the file tree, and the installed program finding its
# manual under share/cartola (or share/doc/cartola), and naming the places
# it looked in without it.
# Arguments: build folder, source folder.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2
. "$SOURCE_DIR/tests/packaging/common.sh"
require_tools file

# The program's own target builds everything the install takes: the gzipped
# man page and changelog are made again by `--target cartola` alone.
rm -f "$BUILD_DIR/packaging/cartola.1.gz" "$BUILD_DIR/packaging/changelog.gz"
cmake --build "$BUILD_DIR" --target cartola >"$WORK/build.log" 2>&1 || fail "--target cartola: $(cat "$WORK/build.log")"

prefix=$WORK/prefix
cmake --install "$BUILD_DIR" --strip --prefix "$prefix" >/dev/null || fail "cmake --install"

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
drwxr-xr-x ./share/cartola
-rw-r--r-- ./share/cartola/cartola.txt
drwxr-xr-x ./share/doc
drwxr-xr-x ./share/doc/cartola
-rw-r--r-- ./share/doc/cartola/changelog.gz
-rw-r--r-- ./share/doc/cartola/copyright
drwxr-xr-x ./share/lintian
drwxr-xr-x ./share/lintian/overrides
-rw-r--r-- ./share/lintian/overrides/cartola
drwxr-xr-x ./share/man
drwxr-xr-x ./share/man/man1
-rw-r--r-- ./share/man/man1/cartola.1.gz"

cmp -s "$prefix/share/cartola/cartola.txt" "$SOURCE_DIR/cartola.txt" ||
  fail "the installed manual is not cartola.txt"
gzip -dc "$prefix/share/man/man1/cartola.1.gz" | cmp -s - "$BUILD_DIR/cartola.1" ||
  fail "the installed man page is not the built cartola.1"
gzip -dc "$prefix/share/doc/cartola/changelog.gz" | cmp -s - "$SOURCE_DIR/packaging/changelog" ||
  fail "the installed changelog is not packaging/changelog"
[[ $(file -b "$prefix/bin/cartola") == *", stripped"* ]] || fail "not stripped: $(file -b "$prefix/bin/cartola")"

expect_sample_view "$prefix/bin/cartola"

# Started through a symbolic link elsewhere, the program still finds the
# manual from its real file.
mkdir "$WORK/links" && ln -s "$prefix/bin/cartola" "$WORK/links/cartola"
expect_sample_view "$WORK/links/cartola"

# Where an older install put it, under share/doc, it is found too.
mv "$prefix/share/cartola/cartola.txt" "$prefix/share/doc/cartola/cartola.txt"
expect_sample_view "$prefix/bin/cartola"

# Nowhere: the missing-manual box, and standard error names every place.
rm "$prefix/share/doc/cartola/cartola.txt"
output=$(cd "$SOURCE_DIR/samples" && "$prefix/bin/cartola" demo.nes </dev/null 2>"$WORK/errors")
case $output in
  *"Cartola cannot find the documentation"*) ;;
  *) fail "no missing-manual box without the manual: $output" ;;
esac
bin=$(realpath "$prefix/bin")
grep -qxF "cartola: looked for the manual at $bin/cartola.txt, $bin/../share/cartola/cartola.txt and \
$bin/../share/doc/cartola/cartola.txt" "$WORK/errors" || fail "the places are not named: $(cat "$WORK/errors")"
echo "PASSED"

#!/usr/bin/env bash
# `cpack -G DEB` from the build tree: the package's fields and file list, and
# the program unpacked from it (never installed) running on a sample with the
# manual found under usr/share/doc.
# Arguments: build folder, source folder, version.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2 VERSION=$3
. "$SOURCE_DIR/tests/packaging/common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps file

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
deb=$WORK/out/cartola_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$WORK/out")"

field() { dpkg-deb -f "$deb" "$1"; }
expect_text "Package" "$(field Package)" "cartola"
expect_text "Version" "$(field Version)" "$VERSION"
expect_text "Section" "$(field Section)" "utils"
expect_text "Priority" "$(field Priority)" "optional"
# Computed from the binary by dpkg-shlibdeps: the C library with its least
# version (alone in a normal build; a sanitizer build adds its runtimes).
depends=$(field Depends)
[[ ", $depends," =~ ,\ libc6\ \(\>=\ [0-9][0-9.]*\), ]] || fail "Depends: $depends"
description=$(field Description)
expect_text "Description summary" "${description%%$'\n'*}" \
  "view, edit and convert NES/Famicom cartridge images"
[[ $description == *$'\n'" Cartola shows the header information"* ]] ||
  fail "no extended description: $description"

files=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
echo "$files"
expect_text "file list" "$files" "\
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/cartola
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/bash-completion/
drwxr-xr-x root/root ./usr/share/bash-completion/completions/
-rw-r--r-- root/root ./usr/share/bash-completion/completions/cartola
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/cartola/
-rw-r--r-- root/root ./usr/share/doc/cartola/cartola.txt
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/cartola.1"

dpkg-deb -x "$deb" "$WORK/root" || fail "dpkg-deb -x"
program=$WORK/root/usr/bin/cartola
expect_text "--version" "$("$program" --version)" "cartola $VERSION"
expect_sample_view "$program"
echo "PASSED"

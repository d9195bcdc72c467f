#!/usr/bin/env bash
# `cpack -G DEB` from the build tree: the package's fields and file list,
# the binary linking the system's shared libraries (no copy of its own) and
# depending on their packages, lintian without an error or a warning (and
# the binary hardened and stripped), and the program unpacked from it (never
# installed) running on a sample, also in a root tree without
# /usr/share/doc, as slim images have it.
# Arguments: build folder, source folder, version, 1 for a sanitizer build.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2 VERSION=$3 SANITIZED=${4:-0}
. "$SOURCE_DIR/tests/packaging/common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps file lintian objdump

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
# version, and the package of each shared library the program links (a
# sanitizer build adds its runtimes).
depends=$(field Depends)
[[ ", $depends," =~ ,\ libc6\ \(\>=\ [0-9][0-9.]*\), ]] || fail "Depends: $depends"
dpkg-deb -x "$deb" "$WORK/root" || fail "dpkg-deb -x"
program=$WORK/root/usr/bin/cartola
needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
echo "NEEDED: "$needed
expect_needed() {  # library soname, its package's name as a pattern
  [[ $'\n'$needed$'\n' == *$'\n'$1$'\n'* ]] || fail "the program does not link the shared $1: $needed"
  [[ ", $depends," =~ ,\ $2\ \( ]] || fail "Depends has no $2: $depends"
}
expect_needed libpugixml.so.1 'libpugixml[0-9a-z]*'
expect_needed libz.so.1 zlib1g
expect_needed libstdc++.so.6 'libstdc\+\+6'
# libarchive, where the build links it, is the system's shared one too.
if grep -q '^LibArchive_LIBRARY:FILEPATH=.' "$BUILD_DIR/CMakeCache.txt"; then
  expect_needed libarchive.so.13 'libarchive13[a-z0-9]*'
fi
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
drwxr-xr-x root/root ./usr/share/cartola/
-rw-r--r-- root/root ./usr/share/cartola/cartola.txt
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/cartola/
-rw-r--r-- root/root ./usr/share/doc/cartola/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/cartola/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/cartola
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/cartola.1.gz"

# Every tag lintian knows, informational ones included: no error or warning,
# and none that says the binary lacks a hardening flag or is not stripped.
# A sanitizer build goes without the fortified calls and is never shipped.
if [ "$SANITIZED" = 1 ]; then
  echo "lintian: not run on the package of a sanitizer build"
else
  lintian --display-info "$deb" >"$WORK/lintian" 2>&1
  status=$?
  cat "$WORK/lintian"
  grep -E '^[EW]: ' "$WORK/lintian" && fail "lintian reports errors or warnings"
  grep -E 'hardening-no-|unstripped-binary|binary-has-unneeded-section' "$WORK/lintian" &&
    fail "the binary is not hardened and stripped"
  [ "$status" -eq 0 ] || fail "lintian ended with exit $status"
fi

expect_text "--version" "$("$program" --version)" "cartola $VERSION"
expect_text "changelog version" "$(gzip -dc "$WORK/root/usr/share/doc/cartola/changelog.gz" | head -n 1)" \
  "cartola ($VERSION) unstable; urgency=medium"
expect_sample_view "$program"

# Installed where dpkg leaves /usr/share/doc out (path-exclude=/usr/share/doc/*):
# the view and the usage screen still find the manual.
rm -r "$WORK/root/usr/share/doc"
expect_sample_view "$program"
output=$("$program" --help </dev/null 2>&1) || fail "--help without /usr/share/doc: exit $?: $output"
[[ $output == *"Cartola Usage Screen"* ]] || fail "--help without /usr/share/doc: $output"
echo "PASSED"

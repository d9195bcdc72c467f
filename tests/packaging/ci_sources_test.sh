#!/usr/bin/env bash
# .ci/deb-src-entries on an apt folder of its own: one deb-src entry per URI
# and suite of each enabled deb entry, from one-line and deb822 files alike,
# keeping the options and a keyring file; nothing of the deb-src, disabled
# or commented entries.
# Arguments: build folder, source folder.
set -uo pipefail
BUILD_DIR=$1 SOURCE_DIR=$2
. "$SOURCE_DIR/tests/packaging/common.sh"

apt=$WORK/apt
mkdir -p "$apt/sources.list.d"
cat >"$apt/sources.list" <<'LIST'
# deb file:/srv/mirror-commented/debian bookworm main
deb file:/srv/mirror-one/debian bookworm main contrib # a comment
deb-src file:/srv/mirror-one/debian bookworm main
deb [arch=amd64] file:/srv/mirror-two/ubuntu jammy universe
LIST
cat >"$apt/sources.list.d/more.list" <<'LIST'
deb file:/srv/mirror-three/debian trixie main
LIST
cat >"$apt/sources.list.d/main.sources" <<'SOURCES'
Types: deb deb-src
URIs: file:/srv/mirror-a/debian file:/srv/mirror-b/debian
Suites: bookworm bookworm-updates
Components: main
 non-free
Signed-By: /usr/share/keyrings/a.gpg

Types: deb
Enabled: no
URIs: file:/srv/mirror-off/debian
Suites: bookworm
Components: main

# a comment between stanzas
Types: deb
URIs: file:/srv/mirror-inline/debian
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBF
SOURCES
cat >"$apt/sources.list.d/sources-only.sources" <<'SOURCES'
Types: deb-src
URIs: file:/srv/mirror-c/debian
Suites: bookworm
Components: main
SOURCES

output=$("$SOURCE_DIR/.ci/deb-src-entries" "$apt") || fail "deb-src-entries: exit $?"
expect_text "deb-src entries" "$output" "\
deb-src file:/srv/mirror-one/debian bookworm main contrib
deb-src [arch=amd64] file:/srv/mirror-two/ubuntu jammy universe
deb-src file:/srv/mirror-three/debian trixie main
deb-src [signed-by=/usr/share/keyrings/a.gpg] file:/srv/mirror-a/debian bookworm main non-free
deb-src [signed-by=/usr/share/keyrings/a.gpg] file:/srv/mirror-a/debian bookworm-updates main non-free
deb-src [signed-by=/usr/share/keyrings/a.gpg] file:/srv/mirror-b/debian bookworm main non-free
deb-src [signed-by=/usr/share/keyrings/a.gpg] file:/srv/mirror-b/debian bookworm-updates main non-free
deb-src file:/srv/mirror-inline/debian stable main"

# No sources at all: nothing, and no error.
mkdir "$WORK/empty"
output=$("$SOURCE_DIR/.ci/deb-src-entries" "$WORK/empty") || fail "deb-src-entries on an empty folder: exit $?"
expect_text "entries of an empty folder" "$output" ""
echo "PASSED"

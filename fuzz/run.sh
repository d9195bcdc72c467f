#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, all at once, each
# in its own process, and prints the executions and findings of each.
#
#   fuzz/run.sh SECONDS [BUILD_DIR]
#
# BUILD_DIR (default: build-fuzz beside this folder's parent) is configured
# and built with clang when it has no fuzz targets yet. Corpora, logs and
# crash inputs go to BUILD_DIR/fuzz-work/<target>/.
set -euo pipefail

seconds=${1:?usage: run.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${2:-$source_dir/build-fuzz}
targets=(fuzz_loader fuzz_keys fuzz_header_files fuzz_editor fuzz_tools fuzz_database)

if [[ ! -x $build/fuzz/fuzz_loader ]]; then
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCARTOLA_FUZZ=ON -DCARTOLA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j8 --target "${targets[@]}" >/dev/null

max_len() {
  case $1 in
    fuzz_editor) echo 2048 ;;
    fuzz_database) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# Seeds of the database reader: small databases in the published format.
seed_database() {
  local dir=$1
  mkdir -p "$dir"
  [[ -n $(ls -A "$dir") ]] && return 0
  python3 - "$dir" <<'PY'
import hashlib, os, sys, zlib
d = sys.argv[1]
rom = bytes(range(256)) * 4
crc = "%08X" % zlib.crc32(rom)
sha = hashlib.sha1(rom).hexdigest().upper()
game = ('<game>\n<!-- Test\\Game.nes -->\n<prgrom size="1024" crc32="%s"/>\n<rom size="1024" crc32="%s" sha1="%s"/>\n'
        '<prgram size="8192"/>\n<chrram size="8192"/>\n<pcb mapper="4" submapper="1" mirroring="V" battery="1"/>\n'
        '<console type="1" region="0"/>\n<vs hardware="2" ppu="5"/>\n<trainer size="512"/>\n'
        '<miscrom size="100" number="1"/>\n<expansion type="3"/>\n</game>\n') % (crc, crc, sha)
head = '<?xml version="1.0" encoding="UTF-8"?>\n<nes20db date="2026-01-01">\n'
units = bytes([len(rom) // 64, 0])
open(os.path.join(d, "one"), "w").write(head + game + "</nes20db>\n")
open(os.path.join(d, "two_and_rom"), "wb").write((head + game + game.replace('"4"', '"30"') + "</nes20db>\n").encode()
                                                  + b"\x7f|\x7f" + units)
PY
}

# Seeds: small valid images in each layout, so the fuzzer starts past the signatures.
seed() {
  local dir=$1
  mkdir -p "$dir"
  [[ -n $(ls -A "$dir") ]] && return 0
  if [[ $dir == */fuzz_database/* ]]; then seed_database "$dir"; return 0; fi
  python3 - "$dir" <<'PY'
import os, sys
d = sys.argv[1]
sep = b"\x7f|\x7f"
def units(n):  # a padded part: n bytes of zeros, n a multiple of 64
    return bytes([n // 64 % 256, n // 64 // 256])
def ines(prg, chr, flags6=0, title=b""):
    h = b"NES\x1a" + bytes([prg, chr, flags6, 0]) + bytes(8)
    data = (512 if flags6 & 4 else 0) + prg * 16384 + chr * 8192
    return h + sep + units(data) + sep + (title.ljust(128, b"\0") if title else b"")
def ines2(prg, chr, flags6, byte7, tail, data, title=b""):  # NES 2.0: bytes 8 to 15 in `tail`
    h = b"NES\x1a" + bytes([prg, chr, flags6, byte7]) + bytes(tail)
    return h + sep + units(data) + sep + (title.ljust(128, b"\0") if title else b"")
def ffe(pages, title=b""):
    h = bytearray(512); h[0:4] = b"\x80\xff\xaa\xbb"; h[384:384 + len(title)] = title
    return bytes(h) + sep + units(pages * 16384)
prm = b"V             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a"
keys = b"\x00\x50\x00\x4d\x00\x50\x0d \x00\x48\x0dNew title\x0d\x00\x50" * 2 + b"\x1b"
set_files = prm + sep + units(16896) + sep + units(8192) + sep + b"Set title\r\n"
seeds = {
    "ines": b"\x00" + ines(1, 1, 0x01, b"A title\r\n"),
    "ines_trainer": b"\x01" + ines(1, 0, 0x06),
    "ffe": b"\x02" + ffe(1, b"FFE title"),
    "set": b"\x3d" + set_files,
    "keys": b"\x00" + keys,
    "hdr": b"\x00" + b"NES\x1a\x00\x00\x00\x00" + bytes(8) + b"T" * 128 + sep + b"NES\x1a" + bytes(12) + b"t" * 128,
    "prm": b"\x02" + prm + sep + b"x",
    "edit_ines": b"\x00" + ines(1, 1, 0, b"x") + sep + keys,
    "edit_set": b"\x07" + set_files + sep + keys,
    "ines2_mapper300": b"\x00" + ines2(2, 1, 0xC1, 0x29, [0x21, 0, 0x07, 0x70, 0x01, 0x23, 0, 0], 40960, b"T"),
    "ines2_exponent": b"\x00" + ines2(0x39, 1, 0x00, 0x08, [0x30, 0x0F, 0x90, 0x0A, 0x02, 0, 1, 5], 57344),
    "ines2_extended": b"\x00" + ines2(3, 0, 0x12, 0x0B, [0x01, 0, 0, 0, 0x03, 0x04, 0, 0], 49152),
    "edit_ines2": b"\x00" + ines2(2, 1, 0xC1, 0x29, [0x21, 0, 0x07, 0x70, 0x01, 0x23, 0, 0], 40960, b"x") + sep + keys,
    "hdr_ines2": b"\x00" + b"NES\x1a\x01\x00\x00\x08" + bytes([0x21, 0, 7, 0, 1, 0, 0, 0]) + b"T" * 128 + sep
                 + b"NES\x1a\x01\x00\x04\x08" + bytes([0x10, 0, 0, 0x70, 0, 0, 0, 0]) + b"t" * 128,
}
for name, data in seeds.items():
    open(os.path.join(d, name), "wb").write(data)
PY
}

pids=()
for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  seed "$work/corpus"
  mkdir -p "$work/findings"
  "$build/fuzz/$target" "$work/corpus" -dict="$here/cartola.dict" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=5 \
    -artifact_prefix="$work/findings/" -print_final_stats=1 >"$work/log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done

for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || echo "?")
  findings=$(ls "$work/findings" | wc -l)
  printf '%-18s executions %-12s findings %s\n' "$target" "$runs" "$findings"
done
exit $status

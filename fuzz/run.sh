#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, all at once, each
# in its own process, and prints the executions and findings of each.
#
#   fuzz/run.sh SECONDS [BUILD_DIR]
#
# BUILD_DIR (default: build-fuzz beside this folder's parent) is configured
# and built with clang when it has no fuzz targets yet. Corpora, logs and
# crash inputs go to BUILD_DIR/fuzz-work/<target>/; the crash inputs of the
# run before are dropped. Exits 1 on any finding, after naming each
# reproducer and showing the target's output.
set -euo pipefail

seconds=${1:?usage: run.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${2:-$source_dir/build-fuzz}
targets=(fuzz_loader fuzz_keys fuzz_header_files fuzz_editor fuzz_tools fuzz_database fuzz_archive fuzz_headerless)

if [[ ! -x $build/fuzz/fuzz_loader ]]; then
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCARTOLA_FUZZ=ON -DCARTOLA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

max_len() {
  case $1 in
    fuzz_editor) echo 2048 ;;
    fuzz_database | fuzz_archive) echo 16384 ;;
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

# Seeds (fuzz/seeds.py, the database reader's above) go into a corpus that is
# empty; a kept corpus goes on from where the last run left it.
seed() {
  mkdir -p "$1"
  [[ -n $(ls -A "$1") ]] && return 0
  if [[ $1 == */fuzz_database/* ]]; then seed_database "$1"; else python3 "$here/seeds.py" "$1"; fi
}

pids=()
for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  seed "$work/corpus"
  # Inputs that once stopped a target are tried again on every run.
  cp "$here/regressions/$target"-* "$work/corpus/" 2>/dev/null || true
  rm -rf "$work/findings"
  mkdir -p "$work/findings"
  "$build/fuzz/$target" "$work/corpus" -dict="$here/cartola.dict" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=5 \
    -artifact_prefix="$work/findings/" -print_final_stats=1 >"$work/log" 2>&1 &
  pids+=($!)
done

status=0
codes=()
for i in "${!targets[@]}"; do
  code=0
  wait "${pids[$i]}" || code=$?
  codes+=("$code")
done

for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || echo "?")
  findings=$(ls "$work/findings" | wc -l)
  printf '%-18s executions %-12s findings %s\n' "$target" "$runs" "$findings"
done

# A finding (crash, sanitizer report, failed check, leak, timeout) or a
# target that failed to run fails the run: show its reproducers and output.
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  work=$build/fuzz-work/$target
  if [[ ${codes[$i]} != 0 || -n $(ls -A "$work/findings") ]]; then
    status=1
    echo "=== $target: finding (exit ${codes[$i]})"
    for input in "$work/findings"/*; do
      [[ -e $input ]] && echo "reproducer: $input (replay: $build/fuzz/$target $input)"
    done
    echo "--- output of $target ($work/log), last 80 lines:"
    tail -n 80 "$work/log"
  fi
done
exit $status

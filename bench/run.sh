#!/usr/bin/env bash
# Builds an optimised Cartola and measures it against the floor of its own
# work, on data made here, every figure a ratio of medians taken side by side
# in one run. Usage: bench/run.sh [ROUNDS]   (default 7 rounds per figure)
# The table goes to standard output and to build-bench-release/bench-results.md.
# CARTOLA=/path/to/cartola measures that binary instead of building one (it
# needs its cartola.txt beside it), to try a change before it lands.
# SECTIONS="10-join 11 12" runs only the sections named (numbers as below;
# 10-join is section 10's join against cat alone), and makes only their data.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-bench-release
ROUNDS=${1:-7}
TOOLS=$BUILD/bench-tools
DATA=$BUILD/bench-data
OUT=$BUILD/bench-results.md
SOCKET=cartola-bench-$$
LIST_SIZES="100 1000 10000 100000"
SECTIONS=${SECTIONS:-all}
want() {  # want NAME...: whether any of these sections is to run
  local name
  [ "$SECTIONS" = all ] && return 0
  for name in "$@"; do
    case " $SECTIONS " in *" $name "*) return 0 ;; esac
  done
  return 1
}

echo "== building" >&2
if [ -z "${CARTOLA:-}" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCARTOLA_TESTS=OFF -DCARTOLA_STATIC_RUNTIME=ON >/dev/null
  cmake --build "$BUILD" -j8 --target cartola >/dev/null
  CARTOLA=$BUILD/cartola
fi
cmake -S "$ROOT/bench" -B "$TOOLS" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$TOOLS" -j6 >/dev/null
TIME=$TOOLS/bench_time

echo "== making data in $DATA" >&2
rm -rf "$DATA"
mkdir -p "$DATA"
# Each list directory has a folder of its own for its list files, so that
# no run writes into a directory being listed by another.
if want 1 2 6 7; then
  for n in $LIST_SIZES; do
    mkdir -p "$DATA/list$n"
    "$TOOLS/make_data" list "$DATA/list$n/dir" "$n"
  done
fi
"$TOOLS/make_data" images "$DATA/images"
# One directory per tool, so that no tool's output feeds another's input.
for d in view convert split join edit mem-small mem-big mem-huge; do
  mkdir -p "$DATA/$d"
  cp "$DATA"/images/* "$DATA/$d/"
done
# One-file commands beside 100,000 files and beside 10: the big directory
# holds hard links to the 100,000-file list's files (no second copy of the
# data), both the same images and sets.
ONE_BIG=$DATA/one-big
ONE_SMALL=$DATA/one-small
if want 7; then
cp -al "$DATA/list100000/dir" "$ONE_BIG"
mkdir -p "$ONE_SMALL"
for d in "$ONE_BIG" "$ONE_SMALL"; do
  cp "$DATA/images/small.nes" "$d/zz.nes"
  cp "$DATA/images/smallffe.ffe" "$d/zzffe.ffe"
  for e in prm prg nam; do cp "$DATA/images/smallset.$e" "$d/zzset.$e"; done
  for e in prm prg chr nam; do cp "$DATA/images/bigset.$e" "$d/bigset.$e"; done
done
for i in 1 2 3 4 5 6; do : >"$ONE_SMALL/other$i.txt"; done
fi
# A collection is listed some time after it was copied; directories changed
# within the last moments may be read afresh by the name lookup.
sleep 3

# --- helpers ----------------------------------------------------------------

field() {  # field LABEL COLUMN FILE: a column of bench_time's line for LABEL
  awk -v l="$1" -v c="$2" '$1 == l { print $c }' "$3"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
# paired LABEL BASE FILE [BASE2 [max]]: the median over the rounds of
# LABEL's time over BASE's (plus BASE2's, or the larger of the two with
# "max") in the same round (bench_time's FILE.rounds): the machine is shared,
# and a round's runs lie close together in time.
paired() {
  awk -v l="$1" -v b="$2" -v b2="${4:-}" -v larger="${5:-}" '
    $1 == l { n = NF - 1; for (i = 2; i <= NF; i++) a[i - 1] = $i }
    $1 == b || (b2 != "" && $1 == b2) {
      for (i = 2; i <= NF; i++) c[i - 1] = larger == "max" ? ($i > c[i - 1] ? $i : c[i - 1]) : c[i - 1] + $i
    }
    END {
      m = 0
      for (i = 1; i <= n; i++) if (c[i] > 0) r[++m] = a[i] / c[i]
      if (m == 0) { print "n/a"; exit }
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
      printf "%.2f", (m % 2) ? r[(m + 1) / 2] : (r[m / 2] + r[m / 2 + 1]) / 2
    }' "$3.rounds"
}
verdict() {  # verdict VALUE LIMIT
  awk -v v="$1" -v t="$2" 'BEGIN { print (v != "n/a" && v + 0 <= t + 0) ? "met" : "MISSED" }'
}
row() { echo "| $* |" | tee -a "$OUT"; }
note() { echo "$*" | tee -a "$OUT"; }
bad_exits() {  # a warning line when some run did not end with exit code 0
  awk '$7 > 0 { printf "Warning: %s ended %d time(s) with a nonzero exit code.\n", $1, $7 }' "$1" |
    tee -a "$OUT"
}
timed_row() {  # timed_row TITLE FILE LABEL BASE LIMIT [PRODUCT]
  local ms base r v
  ms=$(field "$3" 2 "$2")
  base=$(field "$4" 2 "$2")
  r=$(paired "$3" "$4" "$2")
  v=$(verdict "$r" "$5")
  if [ "$5" = - ]; then v=""; fi
  # A tool that did not make its file did not do the work being timed.
  if [ -n "${6:-}" ] && [ ! -s "$6" ]; then v="NOT VALID: no $(basename "$6")"; fi
  row "$1 | $ms ms | $base ms ($4) | ${r}x | $([ "$5" = - ] && echo "(reference)" || echo "<= ${5}x") | $v"
}
in_tmux() {  # in_tmux COMMAND...: runs it in a detached 80x25 tmux pane, waits
  local cmd
  cmd=$(printf '%q ' "$@")
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -s bench "$cmd"
  while tmux -L "$SOCKET" has-session -t bench 2>/dev/null; do sleep 0.2; done
}
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"' EXIT

# The rows of a list file (its header and footer left out).
rows() { [ -f "$1" ] && sed -n '4,$p' "$1" | head -n -4; }
same_rows() {  # same_rows LISTDIR: the floor's rows against the list's
  if cmp -s <(rows "$1/floor.txt") <(rows "$1/list.txt"); then
    echo "identical ($(rows "$1/floor.txt" | wc -l) rows)"
  else
    echo "DIFFER ($(rows "$1/list.txt" 2>/dev/null | wc -l) vs $(rows "$1/floor.txt" | wc -l) rows)"
  fi
}
# System calls of one run (strace -c, children included) in a list directory.
syscalls() {  # syscalls LISTDIR PROGRAM ARGS...
  local dir=$1
  shift
  (cd "$dir/dir" && strace -f -c -o "$dir/strace.txt" "$@" </dev/null >/dev/null 2>&1)
  awk '$NF == "total" { print $4 + 0 }' "$dir/strace.txt"
}
# Times the directory was opened for listing in one run of the list.
listings() {  # listings LISTDIR
  (cd "$1/dir" && strace -e trace=openat -o "$1/opens.txt" "$CARTOLA" l ../list.txt </dev/null >/dev/null 2>&1)
  grep -c 'O_DIRECTORY' "$1/opens.txt"
}

: >"$OUT"
note "## Run of $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -srm), $(nproc) cores, $ROUNDS rounds"
note "Commit $(git -C "$ROOT" rev-parse --short HEAD)$(git -C "$ROOT" diff --quiet HEAD -- src || echo ' (with uncommitted changes under src/)'), binary $CARTOLA"
note ""

# --- 1. list walk -------------------------------------------------------------

if want 1; then
echo "== 1. list walk" >&2
for n in 10000 100000; do
  L=$DATA/list$n
  "$TIME" -n "$ROUNDS" -r "$L/plain.txt" \
    -l floor -C "$L/dir" -o "$L/floor-screen.txt" -- "$TOOLS/floor_list" ../floor.txt :: \
    -l cartola -C "$L/dir" -o "$L/list-screen.txt" -- "$CARTOLA" l ../list.txt
  in_tmux "$TIME" -n "$ROUNDS" -r "$L/tmux.txt" \
    -l floor -C "$L/dir" -i /dev/tty -- "$TOOLS/floor_list" ../floor.txt :: \
    -l cartola -C "$L/dir" -i /dev/tty -- "$CARTOLA" l ../list.txt
done

note "### 1. List walk (cartola l list.txt) against its floor"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
for n in 10000 100000; do
  L=$DATA/list$n
  timed_row "$n files, output to a file" "$L/plain.txt" cartola floor 1.15 "$L/list.txt"
  timed_row "$n files, inside tmux 80x25" "$L/tmux.txt" cartola floor 1.5 "$L/list.txt"
done
note ""
row "System calls (strace -c) | Cartola | Floor | Per file | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
for n in 10000 100000; do
  L=$DATA/list$n
  mine=$(syscalls "$L" "$CARTOLA" l ../list.txt)
  floor=$(syscalls "$L" "$TOOLS/floor_list" ../floor.txt)
  per=$(awk -v a="$mine" -v b="$floor" -v n="$n" 'BEGIN { printf "%.2f vs %.2f (+%.2f)", a / n, b / n, (a - b) / n }')
  ok=$(awk -v a="$mine" -v b="$floor" -v n="$n" 'BEGIN { print ((a - b) / n <= 0.5) ? "met" : "MISSED" }')
  row "$n files | $mine | $floor | $per | floor + 0.5 | $ok"
done
note ""
for n in 10000 100000; do
  bad_exits "$DATA/list$n/plain.txt"
  bad_exits "$DATA/list$n/tmux.txt"
  note "Rows of the list file and of the floor, $n files: $(same_rows "$DATA/list$n")."
done
note ""

# --- 2. how the walk grows ------------------------------------------------------

fi
if want 2; then
echo "== 2. growth of the walk" >&2
note "### 2. How the list walk grows (time and peak memory, median of $ROUNDS runs)"
note ""
row "Files | Cartola | Per 1,000 files | Floor | Ratio | Peak memory | Bytes per file over 100 files | Directory listings"
row "--- | --- | --- | --- | --- | --- | --- | ---"
base_kb=""
for n in $LIST_SIZES; do
  L=$DATA/list$n
  "$TIME" -n "$ROUNDS" -r "$L/grow.txt" \
    -l floor -C "$L/dir" -o "$L/floor-screen.txt" -- "$TOOLS/floor_list" ../floor.txt :: \
    -l cartola -C "$L/dir" -o "$L/list-screen.txt" -- "$CARTOLA" l ../list.txt
  ms=$(field cartola 2 "$L/grow.txt")
  floor=$(field floor 2 "$L/grow.txt")
  kb=$(field cartola 5 "$L/grow.txt")
  [ -z "$base_kb" ] && base_kb=$kb
  per=$(awk -v m="$ms" -v n="$n" 'BEGIN { printf "%.2f ms", m * 1000 / n }')
  bytes=$(awk -v k="$kb" -v b="$base_kb" -v n="$n" 'BEGIN { if (n == 100) print "(base)"; else printf "%.0f", (k - b) * 1024 / (n - 100) }')
  row "$n | $ms ms | $per | $floor ms | $(paired cartola floor "$L/grow.txt")x | $kb KB | $bytes | $(listings "$L")"
  bad_exits "$L/grow.txt"
done
note ""
note "Targets: bytes per file at most 100; time per 1,000 files the same at every size (linear);"
note "the directory listed once, whatever its size (Directory listings: the opens of a directory for reading, strace)."
note ""

# --- 3. terminal painting -------------------------------------------------------

fi
if want 3; then
echo "== 3. terminal painting" >&2
cp "$DATA/images/small.nes" "$DATA/edit/paint.nes"
(cd "$DATA/edit" && "$TOOLS/pty_keys" -t "$DATA/paint-trace.bin" \
  -k "down*12,down*4,right*10,left*10,x,esc" -- "$CARTOLA" e paint.nes) >"$DATA/paint.txt"
note "### 3. Terminal painting in the editor (bytes written per key)"
note ""
awk '
  $1 == "key" && $2 != "x" { n++; diff += $3; full += $5; r = ($5 > 0) ? $3 / $5 : 1; if (r > worst) worst = r }
  $1 == "key" && $2 == "x" { idle = $3; idlefull = $5 }
  $1 == "start" { start = $2 }
  $1 == "exit" { code = $2 }
  END {
    avg = n ? diff / n : 0; avgfull = n ? full / n : 0; ratio = avgfull ? avg / avgfull : 1
    print "| Figure | Value | Target | Verdict |"
    print "| --- | --- | --- | --- |"
    printf "| keys measured (Down x16, Right x10 and Left x10 on the bank mode, back to the mapper as loaded so that Esc leaves at once) | %d | | |\n", n
    printf "| first paint of the editor | %d bytes | | |\n", start
    printf "| average bytes per key | %.0f | | |\n", avg
    printf "| average full repaint of the same screen | %.0f | | |\n", avgfull
    printf "| per key / full repaint | %.3f (worst key %.3f) | <= 0.100 | %s |\n", ratio, worst, (avgfull == 0) ? "NOT VALID: no full repaint seen" : (ratio <= 0.1) ? "met" : "MISSED"
    printf "| ignored key (screen unchanged) | %d bytes (its full repaint %d) | 0 | %s |\n", idle, idlefull, (idle == 0) ? "met" : "MISSED"
    printf "| exit code | %s | 0 | %s |\n", code, (code == 0) ? "met" : "MISSED"
  }' "$DATA/paint.txt" | tee -a "$OUT"
note ""

# --- 4. copies and 5. start-up ----------------------------------------------------

fi
if want 4 5; then
echo "== 4. copies, 5. start-up" >&2
# Every run creates its files afresh (-x removes them beforehand, untimed), as
# a user's first conversion does; replacing files that the previous run wrote
# a moment ago mostly measures the wait for that run's write-back.
copies() {  # copies PREFIX PRG-BYTES CHR-BYTES RESULTS
  local p=$1 prg=$2 chr=$3 k=$TOOLS/copy_range
  "$TIME" -n "$ROUNDS" -r "$4" \
    -l cp -C "$DATA/convert" -x copy.nes -- cp "$p.nes" copy.nes :: \
    -l cp-sync -C "$DATA/convert" -x synced.nes -- sh -c 'cp "$1" synced.nes && sync synced.nes .' sh "$p.nes" :: \
    -l dd16k -C "$DATA/convert" -x dd.nes -- dd if="$p.nes" of=dd.nes bs=16k status=none :: \
    -l convert -C "$DATA/convert" -x "$p.ffe" -p -- "$CARTOLA" c "$p.nes" :: \
    -l k-convert -C "$DATA/convert" -x k.ffe -- "$k" "$p.nes" 16 "$((prg + chr))" k.ffe 512 :: \
    -l convert-ffe -C "$DATA/convert" -x "${p}ffe.nes" -p -- "$CARTOLA" c "${p}ffe.ffe" :: \
    -l k-convert-ffe -C "$DATA/convert" -x k.nes -- "$k" "${p}ffe.ffe" 512 -1 k.nes 16 :: \
    -l split -C "$DATA/split" -x "$p.prm" -x "$p.prg" -x "$p.chr" -x "$p.nam" -p -- "$CARTOLA" s "$p.nes" :: \
    -l k-split -C "$DATA/split" -x k.prg -x k.chr -- "$k" "$p.nes" 16 "$prg" k.prg 0 "$p.nes" "$((16 + prg))" "$chr" k.chr 0 :: \
    -l join -C "$DATA/join" -x "${p}set.nes" -p -- "$CARTOLA" j "${p}set.prm" :: \
    -l k-join -C "$DATA/join" -x k.nes -- "$k" "${p}set.prg" 0 -1 k.nes 16 "${p}set.chr" 0 -1 k.nes "$((16 + prg))"
}
copies big $((192 * 16384)) $((128 * 8192)) "$DATA/copies.txt"
copies huge $((3072 * 16384)) $((2048 * 8192)) "$DATA/copies-huge.txt"
"$TIME" -n "$((ROUNDS * 3))" -r "$DATA/startup.txt" \
  -l cat-small -C "$DATA/view" -p -- cat small.nes :: \
  -l view-small -C "$DATA/view" -p -- "$CARTOLA" w small.nes :: \
  -l cat-big -C "$DATA/view" -p -- cat big.nes :: \
  -l view-big -C "$DATA/view" -p -- "$CARTOLA" w big.nes

note "### 4. Copies of a 4 MB and a 64 MB image, and 5. start-up"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
for p in big huge; do
  f=$DATA/copies.txt
  size="4 MB"
  limit=1.15
  if [ "$p" = huge ]; then f=$DATA/copies-huge.txt; size="64 MB"; limit=1.2; fi
  timed_row "$size: convert iNES to FFE (c $p.nes)" "$f" convert cp "$limit" "$DATA/convert/$p.ffe"
  timed_row "$size: split (s $p.nes)" "$f" split cp "$limit" "$DATA/split/$p.prg"
  timed_row "$size: join (j ${p}set.prm)" "$f" join cp "$limit" "$DATA/join/${p}set.nes"
  timed_row "$size: convert FFE to iNES, then the editor (c ${p}ffe.ffe)" "$f" convert-ffe cp "$limit" "$DATA/convert/${p}ffe.nes"
  timed_row "$size: (reference: dd with 16 KB blocks, a copy through one 16 KB buffer)" "$f" dd16k cp -
  for t in convert split join convert-ffe; do
    timed_row "$size: (reference: the kernel's copy of $t's bytes to $t's offsets)" "$f" "k-$t" cp -
  done
  for t in convert split join convert-ffe; do
    timed_row "$size: $t against the kernel's copy of its bytes" "$f" "$t" "k-$t" -
  done
  # Every new file is synced before it takes its name, and its folder after:
  # the floor is the same copy made durable the same way.
  timed_row "$size: convert iNES to FFE (synced) against cp and a sync of the copy and its folder" "$f" convert cp-sync 1.1
done
timed_row "view piped, 1 KB image" "$DATA/startup.txt" view-small cat-small 3
timed_row "view piped, 4 MB image" "$DATA/startup.txt" view-big cat-big 3
note ""
bad_exits "$DATA/copies.txt"
bad_exits "$DATA/copies-huge.txt"
bad_exits "$DATA/startup.txt"
for p in big huge; do
  cmp -s <(tail -c +17 "$DATA/join/${p}set.nes" 2>/dev/null) <(tail -c +17 "$DATA/images/$p.nes") ||
    note "Warning: the joined $p image's data differs from the source's."
done
note ""

# --- 6. memory ------------------------------------------------------------------

fi
if want 6; then
echo "== 6. memory" >&2
memory_run() {  # memory_run DIR SIZE-PREFIX RESULTS LISTDIR
  local d=$1 p=$2
  "$TIME" -n 9 -w 0 -r "$3" \
    -l view -C "$d" -p -- "$CARTOLA" w "$p.nes" :: \
    -l convert -C "$d" -p -- "$CARTOLA" c "$p.nes" :: \
    -l convert-ffe -C "$d" -p -- "$CARTOLA" c "${p}ffe.ffe" :: \
    -l split -C "$d" -p -- "$CARTOLA" s "$p.nes" :: \
    -l join -C "$d" -p -- "$CARTOLA" j "${p}set.prm" :: \
    -l edit -C "$d" -p -- "$CARTOLA" e "$p.nes" :: \
    -l save-header -C "$d" -p -- "$CARTOLA" v "$p.nes" :: \
    -l load-header -C "$d" -p -- "$CARTOLA" o "$p.nes" "$p.hdr" :: \
    -l list -C "$4/dir" -p -- "$CARTOLA" l ../list.txt :: \
    -l floor -C "$4/dir" -p -- "$TOOLS/floor_list" ../floor.txt :: \
    -l true -p -- /bin/true
}
memory_run "$DATA/mem-small" small "$DATA/mem-small.txt" "$DATA/list100"
memory_run "$DATA/mem-big" big "$DATA/mem-big.txt" "$DATA/list10000"
memory_run "$DATA/mem-huge" huge "$DATA/mem-huge.txt" "$DATA/list100000"

note "### 6. Peak resident memory (KB, median of 9 runs)"
note ""
row "Tool | 1 KB image / 100 files | 4 MB image / 10,000 files | 64 MB image / 100,000 files | Spread | Target | Verdict"
row "--- | --- | --- | --- | --- | --- | ---"
for tool in view convert convert-ffe split join edit save-header load-header list floor true; do
  small=$(field "$tool" 5 "$DATA/mem-small.txt")
  big=$(field "$tool" 5 "$DATA/mem-big.txt")
  huge=$(field "$tool" 5 "$DATA/mem-huge.txt")
  case $tool in
    list)
      spread=$(awk -v a="$small" -v b="$big" -v c="$huge" 'BEGIN { printf "%.0f / %.0f bytes per file", (b - a) * 1024 / 9900, (c - a) * 1024 / 99900 }')
      ok=$(awk -v a="$small" -v b="$big" -v c="$huge" 'BEGIN { print ((b - a) * 1024 / 9900 <= 100 && (c - a) * 1024 / 99900 <= 100) ? "met" : "MISSED" }')
      target="<= 100 bytes per file" ;;
    floor | true)
      spread=""; ok=""; target="(reference)" ;;
    *)
      spread=$(awk -v a="$small" -v b="$big" -v c="$huge" 'BEGIN { lo = a; hi = a; if (b < lo) lo = b; if (c < lo) lo = c; if (b > hi) hi = b; if (c > hi) hi = c; printf "%+.1f%%", (hi - lo) * 100 / lo }')
      ok=$(awk -v a="$small" -v b="$big" -v c="$huge" 'BEGIN { lo = a; hi = a; if (b < lo) lo = b; if (c < lo) lo = c; if (b > hi) hi = b; if (c > hi) hi = c; print (hi - lo <= lo * 0.1 && hi < 4096) ? "met" : "MISSED" }')
      target="within 10%, < 4096" ;;
  esac
  row "$tool | $small | $big | $huge | $spread | $target | $ok"
done
note ""
bad_exits "$DATA/mem-small.txt"
bad_exits "$DATA/mem-big.txt"
bad_exits "$DATA/mem-huge.txt"
note ""
fi
# --- 7. one-file commands beside 100,000 files ------------------------------------

if want 7; then
echo "== 7. one-file commands beside 100,000 files" >&2
# Each command: its label, the files it makes and its arguments. The plain
# figures find every name as typed and every target there (made once
# beforehand); the "new" ones make their targets afresh (removed before each
# run, untimed), and the set's view there is of a set without its .chr.
PLAIN_COMMANDS=(
  "view||w zz.nes"
  "convert|zz.ffe|c zz.nes"
  "split|zz.prm zz.prg zz.chr zz.nam|s zz.nes"
  "save-header|zz.hdr|v zz.nes"
  "join|bigset.nes|j bigset.prm"
  "set-view||w bigset.prm"
)
NEW_COMMANDS=(
  "convert-new|zz.ffe|c zz.nes"
  "split-new|zz.prm zz.prg zz.chr zz.nam|s zz.nes"
  "save-header-new|zz.hdr|v zz.nes"
  "join-new|bigset.nes|j bigset.prm"
  "set-view-new||w zzset.prm"
)
one_groups=()
for entry in "${PLAIN_COMMANDS[@]}" "${NEW_COMMANDS[@]}"; do
  IFS='|' read -r label made args <<<"$entry"
  read -r -a argv <<<"$args"
  removed=()
  case $label in *-new) for f in $made; do removed+=(-x "$f"); done ;; esac
  for size in small big; do
    dir=$ONE_SMALL
    [ "$size" = big ] && dir=$ONE_BIG
    (cd "$dir" && "$CARTOLA" "${argv[@]}" </dev/null >/dev/null 2>&1 || true)
    one_groups+=(-l "$size-$label" -C "$dir" "${removed[@]}" -p -- "$CARTOLA" "${argv[@]}" ::)
  done
done
one_groups+=(-l ls-f -C "$ONE_BIG" -p -- ls -f)
"$TIME" -n "$ROUNDS" -r "$DATA/one-file.txt" "${one_groups[@]}"

# Directory listings (opens of a directory for reading) of one run in the big
# directory, after removing what a "new" figure's command makes.
one_listings() {  # one_listings REMOVED ARGS...
  local removed=$1
  shift
  (cd "$ONE_BIG" && rm -f $removed && strace -f -e trace=openat,open -o "$DATA/one-opens.txt" "$CARTOLA" "$@" </dev/null >/dev/null 2>&1 || true)
  grep -c 'O_DIRECTORY' "$DATA/one-opens.txt" || true
}

note "### 7. One-file commands in a directory of 100,000 files (against 10 files)"
note ""
note "Plain: every name as typed and every target there; floor: the same command beside 10 files."
note "New: the targets made afresh (the set's view: a set without its .chr); floor: the command"
note "beside 10 files plus one \`ls -f\` of the big directory. Listings: directory opens of one run (strace)."
note ""
row "Command | 10 files | 100,000 files | Floor | Ratio | Target | Listings | Verdict"
row "--- | --- | --- | --- | --- | --- | --- | ---"
lsf=$(field ls-f 2 "$DATA/one-file.txt")
for entry in "${PLAIN_COMMANDS[@]}" "${NEW_COMMANDS[@]}"; do
  IFS='|' read -r label made args <<<"$entry"
  read -r -a argv <<<"$args"
  small=$(field "small-$label" 2 "$DATA/one-file.txt")
  big=$(field "big-$label" 2 "$DATA/one-file.txt")
  case $label in
    *-new)
      floor=$(awk -v a="$small" -v b="$lsf" 'BEGIN { printf "%.3f", a + b }')
      floor_text="$floor ms (10 files + ls -f)"; most=1
      lists=$(one_listings "$made" "${argv[@]}") ;;
    *)
      floor=$small; floor_text="$small ms (10 files)"; most=0
      lists=$(one_listings "" "${argv[@]}") ;;
  esac
  case $label in
    *-new) r=$(paired "big-$label" "small-$label" "$DATA/one-file.txt" ls-f) ;;
    *) r=$(paired "big-$label" "small-$label" "$DATA/one-file.txt") ;;
  esac
  v=$(verdict "$r" 1.2)
  [ "$lists" -gt "$most" ] && v=MISSED
  row "$label: cartola $args | $small ms | $big ms | $floor_text | ${r}x | <= 1.2x, <= $most listing(s) | $lists | $v"
done
note ""
bad_exits "$DATA/one-file.txt"
note ""

# --- 8. start-up: system calls of a view --------------------------------------------

fi
if want 8; then
echo "== 8. start-up system calls" >&2
startup_calls() {  # startup_calls PROGRAM ARGS...: all calls of one run (strace -f -c)
  (cd "$DATA/view" && strace -f -c -o "$DATA/startup-strace.txt" "$@" </dev/null >/dev/null 2>&1 || true)
  awk '$NF == "total" { print $4 + 0 }' "$DATA/startup-strace.txt"
}
view_calls=$(startup_calls "$CARTOLA" w small.nes)
readlinks=$(awk '$NF == "readlink" { print $4 + 0 }' "$DATA/startup-strace.txt")
true_calls=$(startup_calls /bin/true)
# Where the calls come from: those before the program's own first call (the
# dynamic loader, the C library's start and the first malloc of static
# initialisers), and the shared libraries the binary loads.
(cd "$DATA/view" && strace -f -o "$DATA/startup-trace.txt" "$CARTOLA" w small.nes </dev/null >/dev/null 2>&1 || true)
before_main=$(awk '/rt_sigaction\(SIGXFSZ/ { print NR - 1; exit }' "$DATA/startup-trace.txt")
needed=$(readelf -d "$CARTOLA" | awk '/NEEDED/ { gsub(/[][]/, "", $NF); printf "%s%s", sep, $NF; sep = ", " }')
note "### 8. Start-up: system calls of \`cartola w small.nes\` (1 KB image, piped)"
note ""
row "Figure | Calls | Target | Verdict"
row "--- | --- | --- | ---"
row "cartola w small.nes, all calls (strace -f -c) | $view_calls | <= 40 | $([ "$view_calls" -le 40 ] && echo met || echo MISSED)"
row "of these, readlink (the program's own file) | ${readlinks:-0} | | "
row "of these, before the program's own first call (loader, C library, first malloc) | ${before_main:-n/a} | | "
row "shared libraries loaded (readelf NEEDED) | $needed | | "
row "(reference: /bin/true, the dynamic loader and C library's start alone) | $true_calls | (reference) | "
note ""

# --- 9. the NES 2.0 database -----------------------------------------------------

fi
DB=$DATA/database
if want 9 10; then
"$TOOLS/make_database" "$DB" 25000 10000
fi
if want 9; then
echo "== 9. the NES 2.0 database" >&2
export CARTOLA_DATABASE=$DB/nes20db.xml
db_kb=$(( $(stat -c %s "$CARTOLA_DATABASE") / 1024 ))
"$TIME" -n "$ROUNDS" -r "$DB/times-load.txt" \
  -l floor-db -C "$DB" -p -- "$TOOLS/floor_database" nes20db.xml :: \
  -l check-one -C "$DB" -p -- "$CARTOLA" d one.nes
"$TIME" -n "$ROUNDS" -r "$DB/times-report.txt" \
  -l cksum -C "$DB/images" -p -- sh -c 'exec cksum -- *' :: \
  -l report -C "$DB/images" -p -- "$CARTOLA" d:l ../report.txt
unset CARTOLA_DATABASE

note "### 9. The NES 2.0 database: 25,000 entries ($db_kb KB), 10,000 images of 24 KB to 512 KB"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
timed_row "load and index the database, check one 24 KB image (d one.nes)" "$DB/times-load.txt" check-one floor-db 1.3
load_ms=$(field check-one 2 "$DB/times-load.txt")
row "d one.nes, time | $load_ms ms | | | < 60 ms | $(verdict "$load_ms" 60)"
timed_row "report on 10,000 images (d:l) against cksum over the same files" "$DB/times-report.txt" report cksum 1.3 "$DB/report.txt"
for t in check-one:times-load.txt report:times-report.txt floor-db:times-load.txt; do
  kb=$(field "${t%%:*}" 5 "$DB/${t#*:}")
  limit=$((db_kb + 4096))
  # The report's pool reads and hashes on every core, each thread with room
  # of its own: the database + 16 MB.
  [ "${t%%:*}" = report ] && limit=$((db_kb + 16384))
  if [ "${t%%:*}" = floor-db ]; then
    row "peak memory, ${t%%:*} | $kb KB | | | (reference) |"
  else
    row "peak memory, ${t%%:*} | $kb KB | $db_kb KB (the database) | | <= $limit KB | $(verdict "$kb" "$limit")"
  fi
done
note ""
note "Rows of the report: $(grep -c . "$DB/report.txt" 2>/dev/null || echo 0) ($(grep -c $'\tmatch\t' "$DB/report.txt" 2>/dev/null || echo 0) match, $(grep -c $'\tdiffers\t' "$DB/report.txt" 2>/dev/null || echo 0) differ, $(grep -c $'\tunknown\t' "$DB/report.txt" 2>/dev/null || echo 0) unknown)."
bad_exits "$DB/times-load.txt"
bad_exits "$DB/times-report.txt"
note ""

# --- 10. collections at the floor, join against cat -------------------------------

fi
echo "== 10. collections at the floor" >&2
# The floors of a collection tool: reading every byte of each file into one
# 1 MB buffer (floor_read), and SHA-1 of every file on every core (openssl
# in parallel, 100 files a process); a tool's figure is its time over the
# larger of the two in the same round.
paired_max() { paired "$1" "$2" "$4" "$3" max; }  # paired_max LABEL BASE BASE2 FILE
collection_row() {  # collection_row TITLE FILE LABEL LIMIT_KB [MADE]
  local ms kb r v
  ms=$(field "$3" 2 "$2")
  kb=$(field "$3" 5 "$2")
  r=$(paired_max "$3" floor-read sha-all "$2")
  v=$(verdict "$r" 1.5)
  [ "$kb" -gt "$4" ] && v="$v (memory MISSED)"
  if [ -n "${5:-}" ] && [ ! -s "$5" ]; then v="NOT VALID: no $(basename "$5")"; fi
  row "$1 | $ms ms | $(field floor-read 2 "$2") ms | $(field sha-all 2 "$2") ms | ${r}x | <= 1.5x | $kb KB (<= $4) | $v"
}
load() { cut -d' ' -f1-3 /proc/loadavg; }  # the 1, 5 and 15 minutes' load
# A report's row of sections 11 and 12: its time against its floor's, the
# report checked to hold at least ROWS lines.
deep_row() {  # deep_row TITLE FILE LABEL BASE LIMIT REPORT ROWS LOAD
  local r v
  r=$(paired "$3" "$4" "$2")
  v=$(verdict "$r" "$5")
  [ "$(grep -c . "$6" 2>/dev/null || echo 0)" -lt "$7" ] && v="NOT VALID: $(basename "$6") has fewer than $7 rows"
  row "$1 | $(field "$3" 2 "$2") ms | $(field "$4" 2 "$2") ms | ${r}x | <= ${5}x | $(field "$3" 5 "$2") / $(field "$4" 5 "$2") KB | $8 | $v"
}
COLLECTION3=$DATA/collection3000
if want 10 11 12; then
  "$TOOLS/make_database" "$COLLECTION3" 7500 3000
fi
collections=("$COLLECTION3" "$DB")
if want 10; then
for c in "${collections[@]}"; do
  export CARTOLA_DATABASE=$c/nes20db.xml
  "$TIME" -n "$ROUNDS" -r "$c/collection.txt" \
    -l floor-read -C "$c/images" -p -- "$TOOLS/floor_read" . :: \
    -l sha-all -C "$c/images" -p -- sh -c 'ls | xargs -P"$(nproc)" -n 100 openssl dgst -sha1' :: \
    -l report -C "$c/images" -p -- "$CARTOLA" d:l ../report.txt :: \
    -l repair-report -C "$c/images" -i /dev/null -p -- "$CARTOLA" d:f ../repair.txt :: \
    -l facts -C "$c/images" -p -- sh -c 'exec "$0" i *' "$CARTOLA"
  unset CARTOLA_DATABASE
done
collection_load=$(load)
fi
if want 10 10-join; then
join_load_before=$(load)
"$TIME" -n "$ROUNDS" -r "$DATA/join-cat.txt" \
  -l cat-mid -C "$DATA/join" -x cat.nes -o "$DATA/join/cat.nes" -- cat midset.prg midset.chr :: \
  -l join-mid -C "$DATA/join" -x midset.nes -p -- "$CARTOLA" j midset.prm :: \
  -l cat-huge -C "$DATA/join" -x cat.nes -o "$DATA/join/cat.nes" -- cat hugeset.prg hugeset.chr :: \
  -l join-huge -C "$DATA/join" -x hugeset.nes -p -- "$CARTOLA" j hugeset.prm :: \
  -l cat-sync-mid -C "$DATA/join" -x cat.nes -- sh -c 'cat midset.prg midset.chr >cat.nes && sync cat.nes .' :: \
  -l cat-sync-huge -C "$DATA/join" -x cat.nes -- sh -c 'cat hugeset.prg hugeset.chr >cat.nes && sync cat.nes .'
join_load_after=$(load)
fi

if want 10 10-join; then
note "### 10. Collections at the floor (d:l, d:f's report, i) and join against cat"
note ""
fi
if want 10; then
note "Load after the collections: $collection_load (1, 5, 15 minutes), $(nproc) cores."
note ""
row "Figure | Cartola | Read floor | Hash floor | Ratio to the larger | Target | Peak memory | Verdict"
row "--- | --- | --- | --- | --- | --- | --- | ---"
for c in "${collections[@]}"; do
  n=$(ls "$c/images" | wc -l)
  limit=$(( $(stat -c %s "$c/nes20db.xml") / 1024 + 16384 ))
  collection_row "$n images: report (d:l)" "$c/collection.txt" report "$limit" "$c/report.txt"
  collection_row "$n images: d:f's report (no repair)" "$c/collection.txt" repair-report "$limit" "$c/repair.txt"
  collection_row "$n images: i over every file" "$c/collection.txt" facts "$limit"
done
note ""
for c in "${collections[@]}"; do bad_exits "$c/collection.txt"; done
fi
if want 10 10-join; then
note "Load before and after the join: $join_load_before / $join_load_after (1, 5, 15 minutes), $(nproc) cores."
note ""
row "Figure | Cartola | Floor | Ratio | Target | Peak memory | Verdict"
row "--- | --- | --- | --- | --- | --- | ---"
for p in mid huge; do
  size="2 MB"
  [ "$p" = huge ] && size="64 MB"
  ms=$(field "join-$p" 2 "$DATA/join-cat.txt")
  r=$(paired "join-$p" "cat-$p" "$DATA/join-cat.txt")
  row "$size: join (j ${p}set.prm) against cat ${p}set.prg ${p}set.chr > file | $ms ms | $(field "cat-$p" 2 "$DATA/join-cat.txt") ms | ${r}x | <= 1.05x | $(field "join-$p" 5 "$DATA/join-cat.txt") KB | $(verdict "$r" 1.05)"
done
# Every new file is synced before it takes its name, and its folder after:
# the same copy made durable the same way, for reference.
for p in mid huge; do
  size="2 MB"
  [ "$p" = huge ] && size="64 MB"
  row "$size: (reference: join against cat, then sync of the file and its folder) | $(field "join-$p" 2 "$DATA/join-cat.txt") ms | $(field "cat-sync-$p" 2 "$DATA/join-cat.txt") ms | $(paired "join-$p" "cat-sync-$p" "$DATA/join-cat.txt")x | (reference) | | "
done
note ""
bad_exits "$DATA/join-cat.txt"
cmp -s <(tail -c +17 "$DATA/join/midset.nes" 2>/dev/null) <(tail -c +17 "$DATA/images/mid.nes") ||
  note "Warning: the joined 2 MB image's data differs from the source's."
note ""
fi

# --- 11. archives and the deep walk ----------------------------------------------

if want 11; then
echo "== 11. archives and the deep walk" >&2
# The 3,000 images of section 10 zipped one by one, against bsdtar unpacking
# each archive to /dev/null one after the other; 100,000 small images in
# 1,000 folders against floor_read -r, which opens, reads and closes the same
# files in the walk's order (name order, folder by folder). Both reports use
# the 7,500-entry database, its load included.
ZIPS=$COLLECTION3/zips
mkdir -p "$ZIPS"
(cd "$COLLECTION3/images" && for f in *.nes; do bsdtar -a -cf "$ZIPS/${f%.nes}.zip" "$f"; done)
DEEP=$DATA/deep
"$TOOLS/make_data" folders "$DEEP" 1000 100
export CARTOLA_DATABASE=$COLLECTION3/nes20db.xml
zip_load_before=$(load)
"$TIME" -n "$ROUNDS" -r "$DATA/archives.txt" \
  -l bsdtar-each -C "$ZIPS" -o /dev/null -- sh -c 'for f in *.zip; do bsdtar -xOf "$f"; done' :: \
  -l zip-report -C "$ZIPS" -p -- "$CARTOLA" d:l ../zips-report.txt
zip_load_after=$(load)
"$TIME" -n "$ROUNDS" -r "$DATA/deep.txt" \
  -l floor-deep -C "$DEEP" -p -- "$TOOLS/floor_read" -r . :: \
  -l deep-report -C "$DEEP" -p -- "$CARTOLA" d:l ../deep-report.txt
deep_load_after=$(load)
unset CARTOLA_DATABASE
note "### 11. Archives and the deep walk"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Peak memory (Cartola / floor) | Load before / after | Verdict"
row "--- | --- | --- | --- | --- | --- | --- | ---"
deep_row "d:l over 3,000 zipped images against bsdtar -xOf of each to /dev/null" "$DATA/archives.txt" zip-report bsdtar-each 1.3 "$COLLECTION3/zips-report.txt" 3000 "$zip_load_before / $zip_load_after"
deep_row "d:l over 100,000 small images in 1,000 folders against floor_read -r" "$DATA/deep.txt" deep-report floor-deep 1.15 "$DATA/deep-report.txt" 100000 "$zip_load_after / $deep_load_after"
note ""
bad_exits "$DATA/archives.txt"
bad_exits "$DATA/deep.txt"
note ""
fi
# --- 12. one solid archive --------------------------------------------------------

if want 12; then
echo "== 12. one solid archive" >&2
# The 3,000 images of section 10 in one solid 7z (one LZMA stream, as sets
# are often kept), against bsdtar unpacking it whole to /dev/null: every
# member lies behind all before it, so a walk that reads each member afresh
# unpacks the archive again for each.
SOLID=$COLLECTION3/solid
mkdir -p "$SOLID"
(cd "$COLLECTION3/images" && bsdtar --format 7zip --options 7zip:compression-level=1 -cf "$SOLID/collection.7z" ./*.nes)
export CARTOLA_DATABASE=$COLLECTION3/nes20db.xml
solid_load_before=$(load)
"$TIME" -n "$ROUNDS" -r "$DATA/solid.txt" \
  -l bsdtar-solid -C "$SOLID" -o /dev/null -- bsdtar -xOf collection.7z :: \
  -l solid-report -C "$SOLID" -p -- "$CARTOLA" d:l ../solid-report.txt
solid_load_after=$(load)
unset CARTOLA_DATABASE
note "### 12. One solid archive"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Peak memory (Cartola / floor) | Load before / after | Verdict"
row "--- | --- | --- | --- | --- | --- | --- | ---"
deep_row "d:l over 3,000 images in one solid 7z against bsdtar -xOf of it to /dev/null" "$DATA/solid.txt" solid-report bsdtar-solid 1.3 "$COLLECTION3/solid-report.txt" 3000 "$solid_load_before / $solid_load_after"
note ""
bad_exits "$DATA/solid.txt"
note ""
fi

echo "== results in $OUT" >&2

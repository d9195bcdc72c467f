#!/usr/bin/env bash
# Builds an optimised Cartola and measures it against the floor of its own
# work, on data made here, every figure a ratio of medians taken side by side
# in one run. Usage: bench/run.sh [ROUNDS]   (default 7 rounds per figure)
# The table goes to standard output and to build-bench-release/bench-results.md.
# CARTOLA=/path/to/cartola measures that binary instead of building one (it
# needs its cartola.txt beside it), to try a change before it lands.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-bench-release
ROUNDS=${1:-7}
TOOLS=$BUILD/bench-tools
DATA=$BUILD/bench-data
OUT=$BUILD/bench-results.md
SOCKET=cartola-bench-$$

echo "== building" >&2
if [ -z "${CARTOLA:-}" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCARTOLA_TESTS=OFF >/dev/null
  cmake --build "$BUILD" -j8 --target cartola >/dev/null
  CARTOLA=$BUILD/cartola
fi
cmake -S "$ROOT/bench" -B "$TOOLS" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$TOOLS" -j8 >/dev/null
TIME=$TOOLS/bench_time

echo "== making data in $DATA" >&2
rm -rf "$DATA"
mkdir -p "$DATA"
"$TOOLS/make_data" list "$DATA/list10k" 10000
"$TOOLS/make_data" list "$DATA/list100" 100
"$TOOLS/make_data" images "$DATA/images"
# One directory per tool, so that no tool's output feeds another's input.
for d in view convert split join edit header mem-small mem-big; do
  mkdir -p "$DATA/$d"
  cp "$DATA"/images/* "$DATA/$d/"
done
# A collection is listed some time after it was copied; directories changed
# within the last moments may be read afresh by the name lookup.
sleep 3

# --- helpers ----------------------------------------------------------------

field() {  # field LABEL COLUMN FILE: a column of bench_time's line for LABEL
  awk -v l="$1" -v c="$2" '$1 == l { print $c }' "$3"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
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
  r=$(ratio "$ms" "$base")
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

: >"$OUT"
note "## Run of $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -srm), $(nproc) cores, $ROUNDS rounds"
note "Commit $(git -C "$ROOT" rev-parse --short HEAD)$(git -C "$ROOT" diff --quiet HEAD -- src || echo ' (with uncommitted changes under src/)'), binary $CARTOLA"
note ""

# --- 1. list walk -------------------------------------------------------------

echo "== 1. list walk" >&2
"$TIME" -n "$ROUNDS" -r "$DATA/list-plain.txt" \
  -l floor -C "$DATA/list10k" -o "$DATA/floor-screen.txt" -- "$TOOLS/floor_list" ../floor.txt :: \
  -l cartola -C "$DATA/list10k" -o "$DATA/list-screen.txt" -- "$CARTOLA" l ../list.txt
in_tmux "$TIME" -n "$ROUNDS" -r "$DATA/list-tmux.txt" \
  -l floor -C "$DATA/list10k" -i /dev/tty -- "$TOOLS/floor_list" ../floor.txt :: \
  -l cartola -C "$DATA/list10k" -i /dev/tty -- "$CARTOLA" l ../list.txt

note "### 1. List walk over 10,000 files (cartola l list.txt)"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
timed_row "output to a file" "$DATA/list-plain.txt" cartola floor 1.5 "$DATA/list.txt"
timed_row "inside tmux 80x25" "$DATA/list-tmux.txt" cartola floor 2 "$DATA/list.txt"
note ""
bad_exits "$DATA/list-plain.txt"
bad_exits "$DATA/list-tmux.txt"
# The floor must do the same work: its rows must equal the list's rows.
rows() { [ -f "$1" ] && sed -n '4,$p' "$1" | head -n -4; }
if cmp -s <(rows "$DATA/floor.txt") <(rows "$DATA/list.txt"); then
  note "Rows of the list file and of the floor: identical ($(rows "$DATA/floor.txt" | wc -l) rows)."
else
  note "Rows of the list file and of the floor DIFFER ($(rows "$DATA/list.txt" 2>/dev/null | wc -l) vs $(rows "$DATA/floor.txt" | wc -l) rows)."
fi
note ""

# --- 2. terminal painting -------------------------------------------------------

echo "== 2. terminal painting" >&2
cp "$DATA/images/small.nes" "$DATA/edit/paint.nes"
(cd "$DATA/edit" && "$TOOLS/pty_keys" -t "$DATA/paint-trace.bin" \
  -k "down*11,down*4,right*10,x,esc" -- "$CARTOLA" e paint.nes) >"$DATA/paint.txt"
note "### 2. Terminal painting in the editor (bytes written per key)"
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
    printf "| keys measured (Down x15, Right x10 on the bank mode) | %d | | |\n", n
    printf "| first paint of the editor | %d bytes | | |\n", start
    printf "| average bytes per key | %.0f | | |\n", avg
    printf "| average full repaint of the same screen | %.0f | | |\n", avgfull
    printf "| per key / full repaint | %.3f (worst key %.3f) | <= 0.100 | %s |\n", ratio, worst, (avgfull == 0) ? "NOT VALID: no full repaint seen" : (ratio <= 0.1) ? "met" : "MISSED"
    printf "| ignored key (screen unchanged) | %d bytes (its full repaint %d) | 0 | %s |\n", idle, idlefull, (idle == 0) ? "met" : "MISSED"
    printf "| exit code | %s | 0 | %s |\n", code, (code == 0) ? "met" : "MISSED"
  }' "$DATA/paint.txt" | tee -a "$OUT"
note ""

# --- 3. copies and 4. start-up ----------------------------------------------------

echo "== 3. copies, 4. start-up" >&2
# Every run creates its files afresh (-x removes them beforehand, untimed), as
# a user's first conversion does; replacing files that the previous run wrote
# a moment ago mostly measures the wait for that run's write-back.
"$TIME" -n "$ROUNDS" -r "$DATA/copies.txt" \
  -l cp -C "$DATA/convert" -x copy.nes -- cp big.nes copy.nes :: \
  -l dd16k -C "$DATA/convert" -x dd.nes -- dd if=big.nes of=dd.nes bs=16k status=none :: \
  -l convert -C "$DATA/convert" -x big.ffe -p -- "$CARTOLA" c big.nes :: \
  -l convert-ffe -C "$DATA/convert" -x bigffe.nes -p -- "$CARTOLA" c bigffe.ffe :: \
  -l split -C "$DATA/split" -x big.prm -x big.prg -x big.chr -x big.nam -p -- "$CARTOLA" s big.nes :: \
  -l join -C "$DATA/join" -x bigset.nes -p -- "$CARTOLA" j bigset.prm
"$TIME" -n "$((ROUNDS * 3))" -r "$DATA/startup.txt" \
  -l cat-small -C "$DATA/view" -p -- cat small.nes :: \
  -l view-small -C "$DATA/view" -p -- "$CARTOLA" w small.nes :: \
  -l cat-big -C "$DATA/view" -p -- cat big.nes :: \
  -l view-big -C "$DATA/view" -p -- "$CARTOLA" w big.nes

note "### 3. Copies of a 4 MB image, and 4. start-up"
note ""
row "Figure | Cartola | Floor | Ratio | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
timed_row "convert iNES to FFE (c big.nes)" "$DATA/copies.txt" convert cp 1.5 "$DATA/convert/big.ffe"
timed_row "split (s big.nes)" "$DATA/copies.txt" split cp 1.5 "$DATA/split/big.prg"
timed_row "join (j bigset.prm)" "$DATA/copies.txt" join cp 1.5 "$DATA/join/bigset.nes"
timed_row "convert FFE to iNES, then the editor (c bigffe.ffe)" "$DATA/copies.txt" convert-ffe cp 1.5 "$DATA/convert/bigffe.nes"
timed_row "(reference: dd with 16 KB blocks, the floor of a copy through one 16 KB buffer)" "$DATA/copies.txt" dd16k cp -
timed_row "view piped, 1 KB image" "$DATA/startup.txt" view-small cat-small 3
timed_row "view piped, 4 MB image" "$DATA/startup.txt" view-big cat-big 3
note ""
bad_exits "$DATA/copies.txt"
bad_exits "$DATA/startup.txt"
cmp -s <(tail -c +17 "$DATA/join/bigset.nes" 2>/dev/null) <(tail -c +17 "$DATA/images/big.nes") ||
  note "Warning: the joined image's data differs from the source's."
note ""

# --- 5. memory ------------------------------------------------------------------

echo "== 5. memory" >&2
memory_run() {  # memory_run DIR SIZE-PREFIX RESULTS LISTDIR
  local d=$1 p=$2
  "$TIME" -n 3 -w 0 -r "$3" \
    -l view -C "$d" -p -- "$CARTOLA" w "$p.nes" :: \
    -l convert -C "$d" -p -- "$CARTOLA" c "$p.nes" :: \
    -l convert-ffe -C "$d" -p -- "$CARTOLA" c "${p}ffe.ffe" :: \
    -l split -C "$d" -p -- "$CARTOLA" s "$p.nes" :: \
    -l join -C "$d" -p -- "$CARTOLA" j "${p}set.prm" :: \
    -l edit -C "$d" -p -- "$CARTOLA" e "$p.nes" :: \
    -l save-header -C "$d" -p -- "$CARTOLA" v "$p.nes" :: \
    -l load-header -C "$d" -p -- "$CARTOLA" o "$p.nes" "$p.hdr" :: \
    -l list -C "$4" -p -- "$CARTOLA" l ../list.txt :: \
    -l floor -C "$4" -p -- "$TOOLS/floor_list" ../floor.txt :: \
    -l true -p -- /bin/true
}
memory_run "$DATA/mem-small" small "$DATA/mem-small.txt" "$DATA/list100"
memory_run "$DATA/mem-big" big "$DATA/mem-big.txt" "$DATA/list10k"

note "### 5. Peak resident memory (KB, median of 3 runs)"
note ""
row "Tool | 1 KB image / 100 files | 4 MB image / 10,000 files | Growth | Target | Verdict"
row "--- | --- | --- | --- | --- | ---"
for tool in view convert convert-ffe split join edit save-header load-header list floor true; do
  small=$(field "$tool" 5 "$DATA/mem-small.txt")
  big=$(field "$tool" 5 "$DATA/mem-big.txt")
  growth=$(awk -v a="$small" -v b="$big" 'BEGIN { printf "%+.1f%%", (b - a) * 100 / a }')
  ok=$(awk -v a="$small" -v b="$big" 'BEGIN { d = b - a; if (d < 0) d = -d; print (d <= a * 0.1 && b < 8192 && a < 8192) ? "met" : "MISSED" }')
  case $tool in floor | true) target="(reference)"; ok="" ;; *) target="within 10%, < 8192" ;; esac
  row "$tool | $small | $big | $growth | $target | $ok"
done
note ""
bad_exits "$DATA/mem-small.txt"
bad_exits "$DATA/mem-big.txt"
note ""
echo "== results in $OUT" >&2

#!/usr/bin/env bash
# Whole-program figures beside vim, measured side by side in one run: each
# case runs Veltrane headless and `vim -u NONE -es` in turn, RUNS times each,
# and prints both medians and their ratio.
#
#   startup   start, take one screenshot, quit  vs  vim -c q
#   open-save open the 30000-line source, save it, quit  vs  vim -c w -c q
#   replace   open it, Replace All of a word with 5634 matches (no prompt),
#             save, quit  vs  vim -c '%s/\<word\>/repl/g' -c wq
#
# Usage: bash bench/vs_vim.sh [VELTRANE_BINARY] [RUNS]
set -eu
binary=$(realpath "${1:-build/veltrane}")
runs=${2:-11}
command -v vim >/dev/null || {
  echo "vs_vim.sh needs vim: apt-get install -y vim" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source: 30000 assembly lines, LF ends, about 0.95 MB. The word "count"
# stands as a whole word on exactly 5634 of them; nothing else contains it.
awk -v lines=30000 -v hits=5634 'BEGIN {
  srand(7)
  split("ldaa ldab staa stab adda suba cmpa anda oraa eora", op, " ")
  for (i = 0; i < lines; ++i) {
    label = (i % 6 == 0) ? sprintf("L%05d:", i) : ""
    arg = int(i * hits / lines) != int((i + 1) * hits / lines) ? "count" : sprintf("$%04X", int(rand() * 65536))
    printf "%-8s%-5s%s ; step %d\n", label, op[1 + i % 10], arg, i
  }
}' >"$work/BIG.ASM"
cp "$work/BIG.ASM" "$work/original"
[ "$(grep -ow count "$work/BIG.ASM" | wc -l)" -eq 5634 ] || {
  echo "vs_vim.sh: the generated source does not have 5634 matches" >&2
  exit 1
}

# Veltrane's scripts. Drawing a window drops keys typed ahead, so each
# window gets a few idle passes (wait) before the next key. The replace
# dialog: the search text, Tab, the replacement, then Tab into the check
# boxes, whole words on (the second) and the question off (the third);
# Alt+A replaces all (one poll a replacement, hence the long wait), Enter
# closes the "nothing more" box, F2 saves, and the script's end quits.
printf 'screenshot shot.png\n' >"$work/startup.vsc"
printf '%s\n' 'key F3' 'type "BIG.ASM\n"' 'wait 5' 'key F2' >"$work/open-save.vsc"
printf '%s\n' 'key F3' 'type "BIG.ASM\n"' 'wait 5' 'key Alt+S Down Enter' 'wait 5' \
  'type "count"' 'key Tab' 'type "total"' 'key Tab Down Space Down Space' 'key Alt+A' \
  'wait 6000' 'key Enter' 'key F2' >"$work/replace.vsc"

now() { date +%s%N; }

# One timed run of "$@" in the work directory on a fresh copy of the source;
# prints nanoseconds.
timed() {
  cp "$work/original" "$work/BIG.ASM"
  rm -f "$work/BIG.BAK"
  local t0 t1
  t0=$(now)
  (cd "$work" && "$@" >/dev/null 2>&1) || {
    echo "vs_vim.sh: failed: $*" >&2
    exit 1
  }
  t1=$(now)
  echo $((t1 - t0))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# What a Veltrane run must have left: nothing to check (-), a save (the
# backup it made), or a save with every replacement.
check() {
  case $1 in
    -) return 0 ;;
    saved) [ -e "$work/BIG.BAK" ] ;;
    replaced) [ -e "$work/BIG.BAK" ] && [ "$(grep -ow total "$work/BIG.ASM" | wc -l)" -eq 5634 ] ;;
  esac
}

# case name, what to check after each Veltrane run, then the two commands
# separated by "--".
compare() {
  local name=$1 what=$2
  shift 2
  local a=() b=()
  while [ "$1" != "--" ]; do
    a+=("$1")
    shift
  done
  shift
  b=("$@")
  local ta=() tb=()
  timed "${a[@]}" >/dev/null
  timed "${b[@]}" >/dev/null  # warm-up
  for ((i = 0; i < runs; ++i)); do
    ta+=("$(timed "${a[@]}")")
    check "$what" || {
      echo "vs_vim.sh: $name: Veltrane did not do the whole job" >&2
      exit 1
    }
    tb+=("$(timed "${b[@]}")")
  done
  local ma mb
  ma=$(printf '%s\n' "${ta[@]}" | median)
  mb=$(printf '%s\n' "${tb[@]}" | median)
  awk -v n="$name" -v a="$ma" -v b="$mb" \
    'BEGIN { printf "%-10s veltrane %8.1f ms   vim %8.1f ms   ratio %6.2f\n", n, a / 1e6, b / 1e6, a / b }'
}

echo "medians of $runs runs each, alternating; $(nproc) processors"
compare startup - "$binary" --script startup.vsc -- vim -u NONE -es -c q
compare open-save saved "$binary" --script open-save.vsc -- vim -u NONE -es -c w -c q BIG.ASM
compare replace replaced "$binary" --script replace.vsc -- \
  vim -u NONE -es -c '%s/\<count\>/total/g' -c wq BIG.ASM

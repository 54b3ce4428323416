#!/usr/bin/env bash
# Makes the game's fixed sounds from their sources and writes a manifest of them.
#
#   make_sounds.sh [-j JOBS] [--prefix PATH/] SOURCE_DIR OUT_DIR [NAME...]
#
# SOURCE_DIR (assets/audio) holds
#   effects/<name>.sox      sox effect chains, one a line, played from silence (-n); lines
#                           "@channels N" (the chains start with N channels and are mixed to
#                           one) and "@then EFFECTS" (effects over the whole sound)
#   remarks/<set>.txt       one spoken remark a line, becoming <set>_1, <set>_2, ...; lines
#                           "@voice V", "@speed WPM", "@pitch P" set espeak-ng's voice
#   music/<name>.score      a looping music track (see tools/audio/score.awk)
# Lines starting with # are comments. OUT_DIR gets <name>.ogg for every clip and
# manifest.json: [{"name", "path" (PREFIX<name>.ogg, under the assets folder), "length"
# (seconds, from soxi -D)}]. PREFIX defaults to OUT_DIR's own name and a slash ("audio/").
#
# NAME... makes only those: a clip (win_coin, teasing_male_3), a remark set (teasing_male) or a
# score (season_music_2); the manifest then lists only them. Without names, clips whose source
# has gone are removed from OUT_DIR.
#
# The programs come from $SOX, $SOXI and $ESPEAK (default sox, soxi, espeak-ng).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOX=${SOX:-sox}
SOXI=${SOXI:-soxi}
ESPEAK=${ESPEAK:-espeak-ng}
rate=44100
jobs=2
prefix=

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --prefix) prefix=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    --) shift; break ;;
    -*) echo "make_sounds: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { usage >&2; exit 2; }
src=$1 out=$2
shift 2
[ -d "$src" ] || { echo "make_sounds: no source folder $src" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -n "$prefix" ] || prefix="$(basename "$out")/"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumvero-sounds.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The lines of a source that are neither comments, settings nor blank.
body() { grep -Ev '^[[:space:]]*(#|@|$)' "$1" || true; }
# The value of a "@key value" setting, or the default.
setting() {
  local value
  value=$(sed -n "s/^@$2[[:space:]]\{1,\}//p" "$1" | tail -n 1)
  printf '%s' "${value:-$3}"
}

# Writes to a temporary name first, so a failed step leaves no half-made clip behind.
make_effect() {  # source name
  local chains="$work/$2.chains" raw="$work/$2.wav" after
  # Each chain gives up 6 dB, so that filters and rooms over the whole sound do not clip.
  body "$1" | sed 's/[[:space:]]*$/ gain -6/' > "$chains"
  [ -s "$chains" ] || { echo "$1: no effect chains" >&2; return 1; }
  after=$(setting "$1" "then" "")
  # shellcheck disable=SC2086  # the setting is a list of sox effect arguments
  "$SOX" -R -r "$rate" -c "$(setting "$1" channels 1)" -n -c 1 -e floating-point -b 32 "$raw" \
    --effects-file "$chains" &&
    "$SOX" -R "$raw" -C 5 "$work/$2.ogg" $after &&
    mv "$work/$2.ogg" "$out/$2.ogg"
}

make_remark() {  # source name line-number
  local text="$work/$2.txt" raw="$work/$2.wav"
  body "$1" | sed -n "$3p" > "$text"
  "$ESPEAK" -v "$(setting "$1" voice fa)" -s "$(setting "$1" speed 150)" -p "$(setting "$1" pitch 50)" \
    -w "$raw" -f "$text" &&
    "$SOX" -R "$raw" -C 4 "$work/$2.ogg" \
      silence 1 0.02 -45d reverse silence 1 0.02 -45d reverse pad 0.05 0.1 gain -n -2 &&
    mv "$work/$2.ogg" "$out/$2.ogg"
}

# Renders every voice, mixes them, lets the room ring on for the tail and adds that ring-out to
# the start, so the end flows into the start when the track loops.
make_music() {  # source name
  local dir="$work/$2" key value samples="" tail=0 room="" voices=() inputs=() v
  declare -A fx=()
  mkdir -p "$dir"
  awk -v out="$dir" -v rate="$rate" -f "$here/score.awk" "$1" > "$dir/plan" || return 1
  while read -r key value; do
    case $key in
      voice) voices+=("$value") ;;
      fx) fx[${value%% *}]=${value#* } ;;
      samples) samples=$value ;;
      tail) tail=$value ;;
      room) room=$value ;;
    esac
  done < "$dir/plan"
  for v in "${voices[@]}"; do
    # shellcheck disable=SC2086
    "$SOX" -R -r "$rate" -c 1 -n -e floating-point -b 32 "$dir/$v.wav" \
      --effects-file "$dir/voice_$v.sox" ${fx[$v]:-} || return 1
    inputs+=("$dir/$v.wav")
  done
  # sox -m scales each voice by 1/n, so the sum cannot clip; 6 dB more keep the room from
  # clipping, and the room's own effects set the level.
  [ ${#inputs[@]} -gt 1 ] && inputs=(-m "${inputs[@]}")
  # shellcheck disable=SC2086
  "$SOX" -R "${inputs[@]}" -e floating-point -b 32 "$dir/mix.wav" pad 0 "$tail" gain -6 $room || return 1
  "$SOX" "$dir/mix.wav" "$dir/body.wav" trim 0 "${samples}s" &&
    "$SOX" "$dir/mix.wav" "$dir/tail.wav" trim "${samples}s" &&
    "$SOX" -R -m -v 1 "$dir/body.wav" -v 1 "$dir/tail.wav" -C 4 "$work/$2.ogg" trim 0 "${samples}s" &&
    mv "$work/$2.ogg" "$out/$2.ogg"
}

# The task list: one line per clip, "kind<TAB>source<TAB>name<TAB>line", in manifest order.
tasks="$work/tasks"
: > "$tasks"
task() { printf '%s\t%s\t%s\t%s\n' "$@" >> "$tasks"; }
for f in "$src"/effects/*.sox; do
  [ -e "$f" ] && task effect "$f" "$(basename "$f" .sox)" 0
done
for f in "$src"/remarks/*.txt; do
  [ -e "$f" ] || continue
  set_name=$(basename "$f" .txt)
  count=$(body "$f" | wc -l)
  for ((i = 1; i <= count; i++)); do task remark "$f" "${set_name}_$i" "$i"; done
done
for f in "$src"/music/*.score; do
  [ -e "$f" ] && task music "$f" "$(basename "$f" .score)" 0
done

if [ $# -gt 0 ]; then
  wanted="$work/wanted"
  : > "$wanted"
  for name in "$@"; do
    matched=$(awk -F '\t' -v n="$name" '$3 == n || ($1 == "remark" && $3 ~ ("^" n "_[0-9]+$"))' "$tasks")
    [ -n "$matched" ] || { echo "make_sounds: no sound called $name" >&2; exit 2; }
    printf '%s\n' "$matched" >> "$wanted"
  done
  awk '!seen[$0]++' "$wanted" > "$tasks"
fi

# Runs the tasks, at most $jobs at a time; every failure is reported and fails the run.
pids=()
names=()
failed=0
reap() {
  if ! wait "${pids[0]}"; then
    echo "make_sounds: could not make ${names[0]}" >&2
    failed=1
  fi
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}
while IFS=$'\t' read -r kind file name line; do
  while [ ${#pids[@]} -ge "$jobs" ]; do reap; done
  case $kind in
    effect) make_effect "$file" "$name" & ;;
    remark) make_remark "$file" "$name" "$line" & ;;
    music) make_music "$file" "$name" & ;;
  esac
  pids+=($!)
  names+=("$name")
done < "$tasks"
while [ ${#pids[@]} -gt 0 ]; do reap; done
[ $failed -eq 0 ] || exit 1

if [ $# -eq 0 ]; then
  for f in "$out"/*.ogg; do
    [ -e "$f" ] || continue
    awk -F '\t' -v n="$(basename "$f" .ogg)" '$3 == n { found = 1 } END { exit !found }' "$tasks" || rm -f "$f"
  done
fi

json_prefix=$(printf '%s' "$prefix" | sed 's/[\\"]/\\&/g')
{
  echo "["
  separator=""
  while IFS=$'\t' read -r kind file name line; do
    printf '%s  {"name": "%s", "path": "%s%s.ogg", "length": %s}' \
      "$separator" "$name" "$json_prefix" "$name" "$("$SOXI" -D "$out/$name.ogg")"
    separator=$',\n'
  done < "$tasks"
  printf '\n]\n'
} > "$work/manifest.json"
mv "$work/manifest.json" "$out/manifest.json"

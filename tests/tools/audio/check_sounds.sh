#!/usr/bin/env bash
# Makes a subset of the game's sounds into a temporary folder and checks them: every clip in
# the manifest exists, soxi reads it, its length is the manifest's and within the clip's bounds,
# and music loops (the level at the end matches the start and the seam is no click).
#
#   check_sounds.sh MAKE_SOUNDS SOURCE_DIR FIXTURE_DIR LUMVERO_AUDIO
set -euo pipefail
make_sounds=$1 sources=$2 fixtures=$3 tool=$4
SOX=${SOX:-sox}
SOXI=${SOXI:-soxi}
work=$(mktemp -d "${TMPDIR:-/tmp}/lumvero-check-sounds.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# within VALUE LOW HIGH
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

# The manifest's entries as "name path length" lines.
entries() { sed -n 's/.*"name": "\([^"]*\)", "path": "\([^"]*\)", "length": \([0-9.]*\)}.*/\1 \2 \3/p' "$1"; }

# Checks one made clip against its manifest entry and a range of lengths.
check_clip() {  # out_dir name path length low high
  local file="$1/$2.ogg" measured
  [ "$3" = "audio/$2.ogg" ] || fail "$2: manifest path $3"
  [ -s "$file" ] || { fail "$2: no file"; return; }
  measured=$("$SOXI" -D "$file" 2>/dev/null) || { fail "$2: soxi cannot read it"; return; }
  [ "$measured" = "$4" ] || fail "$2: manifest length $4, file $measured"
  within "$measured" "$5" "$6" || fail "$2: $measured s, not within $5 .. $6"
}

# Checks that a track loops: levels of its first and last SPAN seconds within 6 dB, and the step
# from its last sample to its first no larger than the steps inside it.
check_loop() {  # file [span]
  local wav="$work/loop.wav" seam start end jump typical
  "$SOX" "$1" -b 16 -e signed-integer "$wav"
  seam=$("$tool" seam "$wav" --span "${2:-0.5}")
  start=$(awk '$1 == "start_db" { print $2 }' <<< "$seam")
  end=$(awk '$1 == "end_db" { print $2 }' <<< "$seam")
  jump=$(awk '$1 == "jump" { print $2 }' <<< "$seam")
  typical=$(awk '$1 == "typical_jump" { print $2 }' <<< "$seam")
  within "$start" -40 0 || fail "$(basename "$1"): the start is nearly silent ($start dB)"
  within "$(awk -v a="$start" -v b="$end" 'BEGIN { print a - b }')" -6 6 ||
    fail "$(basename "$1"): starts at $start dB and ends at $end dB"
  within "$jump" 0 "$typical" || fail "$(basename "$1"): the seam jumps $jump, steps inside are $typical"
}

# 1. A subset of the real sources: an effect of each kind, two remark sets and a music track.
out="$work/game/audio"
"$make_sounds" -j 2 "$sources" "$out" button_click noise coin_rain win_coin congratulation_male teasing_female \
  season_music_1 2> "$work/log" || { cat "$work/log" >&2; fail "make_sounds failed"; }
[ -s "$out/manifest.json" ] || { fail "no manifest"; exit 1; }
count=$(entries "$out/manifest.json" | wc -l)
[ "$count" -eq 23 ] || fail "the manifest lists $count clips, not 4 effects + 6 + 12 remarks + 1 track"
[ "$(find "$out" -name '*.ogg' | wc -l)" -eq 23 ] || fail "clips other than those asked for were made"
while read -r name path length; do
  case $name in
    button_click) check_clip "$out" "$name" "$path" "$length" 0.02 0.2 ;;
    noise) check_clip "$out" "$name" "$path" "$length" 2.000000 2.000000 ;;
    coin_rain | win_coin) check_clip "$out" "$name" "$path" "$length" 0.3 5 ;;
    congratulation_male_* | teasing_female_*) check_clip "$out" "$name" "$path" "$length" 0.5 6 ;;
    season_music_1) check_clip "$out" "$name" "$path" "$length" 40.000000 40.000000 ;;
    *) fail "unexpected clip $name" ;;
  esac
done < <(entries "$out/manifest.json")
for n in 1 2 3 4 5 6; do grep -q "\"congratulation_male_$n\"" "$out/manifest.json" || fail "no congratulation_male_$n"; done
for n in $(seq 1 12); do grep -q "\"teasing_female_$n\"" "$out/manifest.json" || fail "no teasing_female_$n"; done
check_loop "$out/season_music_1.ogg"
check_loop "$out/noise.ogg"
# Remarks are trimmed to the voice: no long silence at either end.
wav="$work/remark.wav"
"$SOX" "$out/teasing_female_1.ogg" -b 16 -e signed-integer "$wav"
first=$("$tool" stretches "$wav" | awk '$1 == "stretch" { print $2; exit }')
within "${first:-9}" 0 0.15 || fail "teasing_female_1: the voice starts at ${first:-no} s"

# 2. A score made to the sample, whose opening rest holds the wrapped ring-out.
"$make_sounds" --prefix music/ "$fixtures" "$work/fixture" loop_check 2> "$work/log" ||
  { cat "$work/log" >&2; fail "make_sounds failed on loop_check"; }
samples=$("$SOXI" -s "$work/fixture/loop_check.ogg")
[ "$samples" -eq 176400 ] || fail "loop_check has $samples samples, not 4 s at 44100 Hz"
grep -q '"path": "music/loop_check.ogg"' "$work/fixture/manifest.json" || fail "the prefix is not in the manifest"
"$SOX" "$work/fixture/loop_check.ogg" -b 16 -e signed-integer "$wav"
rest=$("$tool" seam "$wav" --span 0.4 | awk '$1 == "start_db" { print $2 }')
within "$rest" -50 0 || fail "loop_check: the opening rest is silent ($rest dB): the ring-out was not wrapped"
check_loop "$work/fixture/loop_check.ogg" 0.05

# 3. Mistakes are reported, with the file and line, and fail the run.
while IFS=: read -r bad says; do
  if "$make_sounds" "$fixtures" "$work/bad" "$bad" 2> "$work/log"; then
    fail "$bad: made without complaint"
  else
    grep -q "$bad.score" "$work/log" || fail "$bad: the message does not name the score: $(cat "$work/log")"
    grep -qF "$says" "$work/log" || fail "$bad: the message does not say \"$says\": $(cat "$work/log")"
  fi
  [ ! -e "$work/bad/$bad.ogg" ] || fail "$bad: a clip was left behind"
done <<'CASES'
uneven_bar:a bar of melody holds 3.5 beats, not 4
uneven_voices:voice bass lasts 4 beats, melody 8
CASES
if "$make_sounds" "$sources" "$work/none" no_such_sound 2> "$work/log"; then fail "an unknown name was accepted"; fi
grep -q "no sound called no_such_sound" "$work/log" || fail "an unknown name is not named"

[ $failures -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all sound checks passed"

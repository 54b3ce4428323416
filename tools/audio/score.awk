# Reads a music score (assets/audio/music/*.score) and writes one sox effects file per voice,
# each note one effect chain, so that `sox -n voice.wav --effects-file voice.sox` plays it.
#
#   awk -v out=DIR -v rate=44100 -f score.awk FILE.score
#
# Writes DIR/voice_<name>.sox and prints what the generator needs, one item a line:
#   voice <name>          in the order the score declares them
#   fx <name> <effects>   effects over that voice once its notes are joined
#   samples <n>           the loop's length in samples (every voice has it exactly)
#   tail <seconds>        how much of the room's ring-out is wrapped round to the start
#   room <effects>        effects over the mixed voices
#
# Score lines (# starts a comment line):
#   tempo 96                        beats per minute
#   meter 4                         beats per bar; "|" in note lines is then checked
#   voice melody synth $len pluck $freq fade q 0.004 $len 0.05
#                                   a voice and its note template: $len becomes the note's
#                                   length, $freq its pitch
#   hit D 0.3 synth $len sine 130:50 fade l 0.002 $len $len
#                                   a drum sound of at most 0.3 s, played by the token "D"
#   fx melody chorus 0.7 0.9 55 0.4 0.25 2 -t
#   room reverb 40 50 80
#   tail 2.5
#   melody: D5/1 E5/.5 F#5/.5 | A5/2 r/2 |
#                                   notes as PITCH/BEATS; r is a rest. A pitch is a letter
#                                   C..B, accidentals # (sharp), b (flat), k (koron, a quarter
#                                   tone flat) or s (sori, a quarter tone sharp), and an octave:
#                                   A4 is 440 Hz.

function fail(message) {
  printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
  failed = 1
  exit 1
}

function after(field,   text, i) {
  text = $0
  for (i = 1; i <= field; i++) sub(/^[ \t]*[^ \t]+/, "", text)
  sub(/^[ \t]+/, "", text)
  return text
}

function semitones(pitch,   letter, base, i, c, shift, octave) {
  letter = substr(pitch, 1, 1)
  base = index("CDEFGAB", letter)
  if (base == 0) fail("not a pitch: " pitch)
  shift = offset[base]
  for (i = 2; i <= length(pitch); i++) {
    c = substr(pitch, i, 1)
    if (c == "#") shift += 1
    else if (c == "b") shift -= 1
    else if (c == "k") shift -= 0.5
    else if (c == "s") shift += 0.5
    else break
  }
  octave = substr(pitch, i)
  if (octave !~ /^-?[0-9]+$/) fail("no octave in pitch " pitch)
  return shift + 12 * (octave - 4)
}

function at(beat) { return int(beat * 60 / tempo * rate + 0.5) }

function fill(template, len, freq,   text) {
  text = template
  gsub(/\$len/, len, text)
  gsub(/\$freq/, freq, text)
  return text
}

function play(name, token,   slash, pitch, beats, n, hit, line) {
  if (token == "|") {
    if (meter > 0 && bar[name] != meter)
      fail(sprintf("a bar of %s holds %g beats, not %g", name, bar[name], meter))
    bar[name] = 0
    return
  }
  slash = index(token, "/")
  if (slash == 0) fail("not PITCH/BEATS: " token)
  pitch = substr(token, 1, slash - 1)
  beats = substr(token, slash + 1)
  if (beats !~ /^([0-9]+\.?[0-9]*|\.[0-9]+)$/ || beats + 0 <= 0) fail("not a length in beats: " token)
  n = at(total[name] + beats) - at(total[name])
  total[name] += beats
  bar[name] += beats
  if (n < 1) fail("a note shorter than a sample: " token)
  if (pitch == "r") {
    line = "synth " n "s sine 0"
  } else if (pitch in hitTemplate) {
    hit = int(hitLength[pitch] * rate + 0.5)
    if (hit > n) hit = n
    line = fill(hitTemplate[pitch], hit "s", "")
    if (n > hit) line = line " pad 0 " (n - hit) "s"
  } else {
    line = fill(template[name], n "s", "%" semitones(pitch))
  }
  print line > (out "/voice_" name ".sox")
}

BEGIN {
  split("-9 -7 -5 -4 -2 0 2", offset, " ")
  if (out == "") out = "."
  if (rate == "") rate = 44100
  tempo = 0; meter = 0; tail = 0; room = ""; voices = 0; failed = 0
}

/^[ \t]*(#|$)/ { next }
$1 == "tempo" { tempo = $2 + 0; if (tempo <= 0) fail("tempo must be above 0"); next }
$1 == "meter" { meter = $2 + 0; next }
$1 == "tail" { tail = $2 + 0; next }
$1 == "room" { room = after(1); next }
$1 == "voice" {
  if (NF < 3) fail("voice needs a name and a template")
  if (!($2 in template)) order[++voices] = $2
  template[$2] = after(2)
  printf "" > (out "/voice_" $2 ".sox")
  next
}
$1 == "fx" { fx[$2] = after(2); next }
$1 == "hit" {
  if (NF < 4 || $3 + 0 <= 0) fail("hit needs a token, a length and a template")
  hitLength[$2] = $3 + 0
  hitTemplate[$2] = after(3)
  next
}
$1 ~ /:$/ {
  name = substr($1, 1, length($1) - 1)
  if (!(name in template)) fail("no voice called " name)
  if (tempo <= 0) fail("the tempo comes before the notes")
  for (i = 2; i <= NF; i++) play(name, $i)
  next
}
{ fail("not a score line: " $0) }

END {
  if (failed) exit 1
  if (voices == 0) { printf "%s: no voices\n", FILENAME > "/dev/stderr"; exit 1 }
  for (i = 1; i <= voices; i++) {
    name = order[i]
    if (total[name] <= 0) { printf "%s: voice %s has no notes\n", FILENAME, name > "/dev/stderr"; exit 1 }
    if (meter > 0 && bar[name] != 0 && bar[name] != meter) {
      printf "%s: the last bar of %s holds %g beats, not %g\n", FILENAME, name, bar[name], meter > "/dev/stderr"
      exit 1
    }
    if (total[name] != total[order[1]]) {
      printf "%s: voice %s lasts %g beats, %s %g\n", FILENAME, name, total[name], order[1], total[order[1]] > "/dev/stderr"
      exit 1
    }
    close(out "/voice_" name ".sox")
    print "voice " name
    if (name in fx) print "fx " name " " fx[name]
  }
  print "samples " at(total[order[1]])
  print "tail " tail
  print "room " room
}

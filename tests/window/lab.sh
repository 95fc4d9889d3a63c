#!/usr/bin/env bash
# F2's lab readout on a virtual X server, on each present path. Over ballsim-probe's page,
# which stands still while the probe polls the keyboard: F2 lays the readout over the
# window's top-left corner and nowhere else, and F2 again gives back the window exactly as
# it was before, so the readout never went into the program's page; Esc still ends the
# probe with status 0, and F2 never reached its keys. In duo2d, whose balls never come near
# the readout's lines of text, those lines move on with the frames.
set -u
bin=${1:?usage: lab.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need import convert compare

shot() { import -window "$wid" "$1" || fail "no screenshot"; }
same() { compare -metric AE "$1" "$2" null: 2>/dev/null; }
# outside SHOT OUT: the screenshot with the readout's corner (all of it, with room to
# spare) painted black; text SHOT OUT: the part of it that holds the readout's lines.
outside() { convert "$1" -fill black -draw 'rectangle 0,0 599,399' "$2"; }
text() { convert "$1" -crop 440x110+0+0 +repage "$2"; }

start_x
for path in surface texture; do
present "$path"
start ballsim-probe "$bin/ballsim-probe"
sleep 0.5
shot "$work/before.png"

xdotool key F2
sleep 0.5
shot "$work/on1.png"
same "$work/before.png" "$work/on1.png" && fail "$path: F2 changed nothing in the window"
outside "$work/before.png" "$work/before_out.png"
outside "$work/on1.png" "$work/on1_out.png"
same "$work/before_out.png" "$work/on1_out.png" ||
    fail "$path: F2 changed the window outside the readout's corner"

xdotool key F2
sleep 0.5
shot "$work/off.png"
same "$work/before.png" "$work/off.png" ||
    fail "$path: after F2 again the window is not what it was before the first F2"

xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "$path: Esc should end the probe with status 0, it ended with $status"
grep -q '^key 27$' "$work/ballsim-probe.out" || fail "$path: the probe did not get Esc"
[ "$(grep -c '^key ' "$work/ballsim-probe.out")" = 1 ] ||
    fail "$path: F2 reached the probe's keys: $(grep '^key ' "$work/ballsim-probe.out" | tr '\n' ' ')"
[ ! -s "$work/ballsim-probe.err" ] || fail "$path: the probe wrote to standard error: $(cat "$work/ballsim-probe.err")"

start duo2d "$bin/duo2d"
sleep 0.3
shot "$work/plain.png"
text "$work/plain.png" "$work/plain_text.png"
[ "$(convert "$work/plain_text.png" -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "$path: duo2d's page is not black where the readout's lines go"
xdotool key F2
sleep 0.3
shot "$work/live1.png"
sleep 0.5
shot "$work/live2.png"
text "$work/live1.png" "$work/live1_text.png"
text "$work/live2.png" "$work/live2_text.png"
same "$work/plain_text.png" "$work/live1_text.png" && fail "$path: F2 showed no readout over duo2d"
same "$work/live1_text.png" "$work/live2_text.png" &&
    fail "$path: the readout's lines stood still half a second while duo2d ran"
xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "$path: Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.err" ] || fail "$path: duo2d wrote to standard error: $(cat "$work/duo2d.err")"
done
echo "lab readout: F2 shows it over the picture and F2 again takes it away on both present paths"

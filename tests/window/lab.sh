#!/usr/bin/env bash
# F2's lab readout in duo2d's window on a virtual X server, on each present path. Paused:
# F2 lays the readout over the window's top-left corner and nowhere else, Ctrl+F5 saves the
# recorder's picture without it, F2 again gives back the window exactly as it was before
# (the readout never went into the program's page), and F2 once more shows the very same
# readout. Ctrl+Right moves its frame on by one; running, its lines move on with the
# frames. F2 never reaches the program: Esc still ends it with status 0.
set -u
bin=$(cd "${1:?usage: lab.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need import convert compare cmp
[ -x "$bin/ballsim-record" ] || fail "$bin/ballsim-record is not built"

# outside SHOT OUT: the screenshot with the readout's corner (all of it, with room to
# spare) painted black. duo2d's balls keep below it.
outside() { convert "$1" -fill black -draw 'rectangle 0,0 599,299' "$2"; }
# same_text A B: true when the part of two screenshots that holds the readout's lines is alike.
same_text() {
    convert "$1" -crop 440x110+0+0 +repage "$1.text.png"
    convert "$2" -crop 440x110+0+0 +repage "$2.text.png"
    same "$1.text.png" "$2.text.png"
}

start_x
for path in surface texture; do
present "$path"
mkdir -p "$work/$path"
cd "$work/$path" || fail "no folder for the pictures"
start duo2d "$bin/duo2d"
sleep 0.5
xdotool key Pause
wait_title "paused" 2
n=$(frame)
shot before.png
[ "$(convert before.png -crop 600x300+0+0 -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "$path: duo2d's page is not black where the readout goes"

xdotool key F2
sleep 0.5
shot on.png
same before.png on.png && fail "$path: F2 showed nothing over the paused picture"
outside before.png before-out.png
outside on.png on-out.png
same before-out.png on-out.png || fail "$path: F2 changed the window outside the readout's corner"

xdotool key ctrl+F5
wait_title "saved duo2d-0001.png" 2
"$bin/ballsim-record" duo2d --polls "$n" --png recorded.png || fail "the recorder failed"
cmp -s duo2d-0001.png recorded.png || fail "$path: the screenshot with the readout up is not the page of frame $n alone"

xdotool key F2
sleep 0.5
shot off.png
same before.png off.png || fail "$path: after F2 again the window is not what it was before the first F2"
xdotool key F2
sleep 0.5
shot on-again.png
same on.png on-again.png || fail "$path: the readout of the same paused frame came back otherwise"

xdotool key ctrl+Right
wait_title "frame $((n + 1)) " 2
sleep 0.3
shot stepped.png
same_text on.png stepped.png && fail "$path: the readout stayed as it was after one frame on"

xdotool key Pause
sleep 0.3
shot live1.png
sleep 0.5
shot live2.png
same_text live1.png live2.png && fail "$path: the readout's lines stood still half a second while duo2d ran"

xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "$path: Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.err" ] || fail "$path: duo2d wrote to standard error: $(cat "$work/duo2d.err")"
done
echo "lab readout: over the picture and never in its page, following pause, step and the frames, on both present paths"

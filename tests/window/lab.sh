#!/usr/bin/env bash
# F2's lab readout in duo2d's window on a virtual X server, on the present path of
# BALLSIM_PRESENT. Paused: F2 lays the readout over the window's top-left corner and
# nowhere else, Ctrl+F5 saves the recorder's picture without it, F2 again shows each ball's
# figures and a third time gives back the window exactly as it was before (the readout
# never went into the program's page), and F2 once more shows the very same readout. Ctrl+Right moves its frame on by one, Ctrl+Left
# brings back the readout of the frame before, charts and all; running,
# its lines move on with the frames. F2 never reaches the program: Esc still ends it with
# status 0. Usage: lab.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: lab.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"

# outside SHOT OUT: the screenshot with the readout's corner (all of it, with room to
# spare) painted black. duo2d's balls keep below it.
outside() { convert "$1" -fill black -draw 'rectangle 0,0 599,299' "$2"; }
# text SHOT OUT: the part of a screenshot that holds the readout's lines.
text() { convert "$1" -crop 440x110+0+0 +repage "$2"; }
# other_text SHOT: a screenshot now whose readout's lines are not those of SHOT.
other_text() {
    shot "$work/now.png"
    text "$work/now.png" "$work/now-text.png"
    text "$1" "$work/then-text.png"
    ! same "$work/now-text.png" "$work/then-text.png"
}

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the pictures"
start duo2d "$bin/duo2d"
pause
recorded "$work/recorded.png" duo2d --polls "$n"
showing "$work/recorded.png" "the recorder's frame $n while paused"
cp "$work/showing.png" "$work/before.png"
[ "$(convert "$work/before.png" -crop 600x300+0+0 -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "$path: duo2d's page is not black where the readout goes"

xdotool key F2
eventually looks_unlike "$work/before.png" || fail "$path: F2 showed nothing over the paused picture"
cp "$work/now.png" "$work/on.png"
outside "$work/before.png" "$work/before-out.png"
outside "$work/on.png" "$work/on-out.png"
same "$work/before-out.png" "$work/on-out.png" || fail "$path: F2 changed the window outside the readout's corner"

xdotool key ctrl+F5
wait_file duo2d-0001.png
cmp -s duo2d-0001.png "$work/recorded.png" || fail "$path: the screenshot with the readout up is not the page of frame $n alone"

xdotool key F2
eventually looks_unlike "$work/on.png" || fail "$path: F2 again did not show each ball's figures"
xdotool key F2
eventually looks_like "$work/before.png" || fail "$path: after F2 a third time the window is not what it was before the first F2"
xdotool key F2
eventually looks_unlike "$work/before.png" || fail "$path: F2 a fourth time showed nothing"
# The readout is laid out once it is up, from the frame read at the poll held: the same.
barrier
shot "$work/on-again.png"
same "$work/on.png" "$work/on-again.png" || fail "$path: the readout of the same paused frame came back otherwise"

step
eventually other_text "$work/on.png" || fail "$path: the readout stayed as it was after one frame on"

# One frame back: the run made again unseen from its start passes through every frame up to
# the one on view, so the readout, its frame and its charts, is again that of the first F2.
corner() { convert "$1" -crop 600x300+0+0 +repage "$2"; }
same_corner() { shot "$work/now.png"; corner "$work/now.png" "$work/now-corner.png"; same "$work/now-corner.png" "$work/on-corner.png"; }
corner "$work/on.png" "$work/on-corner.png"
xdotool key ctrl+Left
paused_at $((n - 1))
eventually same_corner || fail "$path: after a step back to frame $n the readout is not the one of frame $n"

resume
shot "$work/live.png"
eventually other_text "$work/live.png" || fail "$path: the readout's lines stood still while duo2d ran"

xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "$path: Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.err" ] || fail "$path: duo2d wrote to standard error: $(cat "$work/duo2d.err")"
finish "lab readout on the $path path: over the picture and never in its page, following pause, step and the frames"

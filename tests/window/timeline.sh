#!/usr/bin/env bash
# The timeline in duo2d's window on a virtual X server, on the present path of
# BALLSIM_PRESENT. Paused, it lies over the foot of the picture: a click on it goes to the
# frame under the pointer, and the title and the picture are then that frame's; a drag goes
# to the frame where the button is let go; Home and End go to frame 0 and the last frame
# reached; a click on a chart of F2's readout goes to the frame of its column. Ctrl+F5's
# picture holds none of it. Ctrl+J shows it while running and hides it, also while paused;
# then Home is the program's again. An impact has its tick until a cut drops the frames
# after it. Usage: timeline.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: timeline.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"

# The bar as the window draws it (device/sdl/timeline_overlay.cpp) in a window whose
# letterbox is the whole window: bar_y its middle row, bar_x FRAME the pixel of FRAME.
window_geometry() {
    window_size
    strip=$((win_h / 32))
    [ "$strip" -lt 12 ] && strip=12
    [ "$strip" -gt 32 ] && strip=32
    bar_left=$((strip / 2))
    bar_width=$((win_w - 2 * bar_left))
    bar_y=$((win_h - strip / 2 - 1))
}
bar_x() { echo $((bar_left + (2 * $1 * (bar_width - 1) + reached) / (2 * reached))); }
# click_at X Y: a click of the left button there, the pointer moved there first.
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# strip_colours SHOT: the colours of the timeline's rows in a screenshot.
strip_colours() { convert "$1" -crop "${win_w}x${strip}+0+$((win_h - strip))" +repage -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' '; }
marked() { shot "$work/now.png"; [[ "$(strip_colours "$work/now.png")" == *'#FFFF55'* ]] || { running; false; }; }
unmarked() { shot "$work/now.png"; [[ "$(strip_colours "$work/now.png")" != *'#FFFF55'* ]] || { running; false; }; }
# at FRAME WHAT: the title says the run went to FRAME and paused there, and the window
# shows the recorder's picture of it.
at() {
    paused_at "$1"
    recorded "$work/at-$1.png" duo2d --polls "$1"
    showing "$work/at-$1.png" "the recorder's frame $1 after $2"
}

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the pictures"
start duo2d "$bin/duo2d"
window_geometry
pause
step 40
reached=$n
eventually marked || fail "$path: paused, no timeline with its mark over the foot of the picture"
shot "$work/paused.png"

# A click a third of the way along goes to that frame, the picture with it; the bar is
# light up to it and dark after it.
target=$((reached / 3))
click_at "$(bar_x "$target")" "$bar_y"
wait_title "at frame $target"
at "$target" "a click on the timeline"
colours=$(strip_colours "$work/showing.png")
for c in '#AAAAAA' '#555555' '#FFFF55'; do
    [[ "$colours" == *"$c"* ]] || fail "$path: the timeline at frame $target of $reached has no $c: $colours"
done
# Its picture is the program's alone.
xdotool key ctrl+F5
wait_file duo2d-0001.png
cmp -s duo2d-0001.png "$work/at-$target.png" || fail "$path: Ctrl+F5 with the timeline up is not the recorder's frame $target"

# End and Home: the last frame reached, then the first.
xdotool key End
at "$reached" "End"
xdotool key Home
at 0 "Home"

# A drag from near the start to two thirds of the way: the frame where the button goes up.
target=$((2 * reached / 3))
xdotool mousemove --window "$wid" "$(bar_x 2)" "$bar_y" mousedown 1
xdotool mousemove --window "$wid" "$(bar_x $((reached / 2)))" "$bar_y"
xdotool mousemove --window "$wid" "$(bar_x "$target")" "$bar_y" mouseup 1
at "$target" "a drag along the timeline"

# The frames ahead stay the run's: a click at the end goes back to the last reached.
click_at "$(bar_x "$reached")" "$bar_y"
at "$reached" "a click at the end of the timeline"

# F2's charts: a click on the kinetic energy's line, left of the newest frame, goes to the
# frame of that column.
xdotool key F2
eventually looks_unlike "$work/paused.png" || fail "$path: F2 showed no readout"
line=$(convert "$work/now.png" -crop 300x300+30+0 +repage -fill black +opaque '#FFFF55' txt:- |
    awk -F'[,:]' '/#FFFF55/ { print $1 + 30, $2; exit }')
[ -n "$line" ] || fail "$path: no kinetic energy line in the readout"
read -r lx ly <<<"$line"
# elsewhere: the run went from the last frame reached to another, which the title names.
elsewhere() { chart_frame=$(frame); [ -n "$chart_frame" ] && [ "$chart_frame" != "$reached" ] && titled "at frame $chart_frame"; }
click_at "$lx" "$ly"
eventually elsewhere || fail "$path: a click on the readout's chart at ($lx, $ly) went to no other frame: '$(title)'"
[ "$chart_frame" -lt "$reached" ] || fail "$path: a click on the chart's column $lx went to frame $chart_frame, not one before $reached"
xdotool key F2 F2 # each ball's figures, then off
at "$chart_frame" "a click on the readout's chart"

# Ctrl+J: shown while running, then hidden, also while paused; Home is then the program's.
resume
xdotool key ctrl+j
eventually marked || fail "$path: Ctrl+J while running showed no timeline"
xdotool key ctrl+j
eventually unmarked || fail "$path: Ctrl+J again left the timeline up"
pause
barrier
unmarked || fail "$path: hidden by Ctrl+J, the timeline came back with the pause"
resume
tap Home
pause
xdotool key ctrl+F6
wait_file duo2d-0001.session
grep -q -- '^--key [0-9]*:71$' duo2d-0001.session ||
    fail "$path: Home with the timeline hidden did not reach duo2d: $(grep -- '^--key' duo2d-0001.session | tr '\n' ' ')"

# duo2d's impact, from frame 0: a light red tick on the shown timeline; a key typed back at
# frame 0 cuts the run there, and the tick goes with the frames after the cut.
ticked() { shot "$work/now.png"; [[ "$(strip_colours "$work/now.png")" == *'#FF5555'* ]] || { running; false; }; }
unticked() { shot "$work/now.png"; [[ "$(strip_colours "$work/now.png")" != *'#FF5555'* ]] || { running; false; }; }
xdotool key ctrl+j Home
paused_at 0
unticked || fail "$path: a tick on the timeline before the impact was reached"
xdotool key ctrl+i
wait_title "impact at frame 415"
eventually ticked || fail "$path: no tick on the timeline for the impact at frame 415"
xdotool key Home
paused_at 0
xdotool key z
step
wait_title "cut at frame"
eventually unticked || fail "$path: the impact's tick stayed after the run was cut before it: '$(title)'"

xdotool key Pause Escape
wait_end
[ "$status" = 0 ] || fail "$path: duo2d ended with status $status"
finish "$path: the timeline goes to the frames clicked, dragged to, Home and End and the readout's; Ctrl+F5 never holds it"

#!/usr/bin/env bash
# The arrows over duo2d's picture in a window on a virtual X server, on the present path of
# BALLSIM_PRESENT. Paused at a frame, Ctrl+E draws an orange arrow from each ball's centre
# along its velocity, the faster ball's the longer, and the green centre of mass; Ctrl+F5's
# picture holds none of it and is the recorder's. Ctrl+I goes to the frame after the impact,
# where a ring marks the point of contact. Alt+W goes on to the trails, then hides it all.
# Usage: arrows.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: arrows.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"

# The overlay's colours (device/sdl/arrows_overlay.cpp), none of the picture's sixteen.
arrow='#FFA020' centre='#40FF90' ring='#FF40A0'
# pixels SHOT COLOUR X Y W H: how many pixels of COLOUR the page in the window shot has in
# the W x H box at page pixel X, Y.
pixels() {
    page "$1" "$work/page.png" 640 "$height"
    convert "$work/page.png" -crop "${5}x${6}+${3}+${4}" +repage -fill black +opaque "$2" \
        -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
has() { [ "$(pixels "$work/now.png" "$@")" -gt 0 ]; }
# with_colour COLOUR X Y W H: a screenshot with that colour in the box; without_colour
# COLOUR: one with none of it on the page.
with_colour() { shot "$work/now.png"; has "$@" || { running; false; }; }
without_colour() { shot "$work/now.png"; ! has "$1" 0 0 640 "$height" || { running; false; }; }

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the pictures"
recorded "$work/at-40.png" duo2d --polls 40 --balls "$work/balls.csv"
height=$(identify -format '%h' "$work/at-40.png")
# Each ball's centre at frame 40, as the recorder's last rows give them.
read -r x0 y0 x1 y1 < <(awk -F, 'NR > 1 { last[$2] = $5 " " $6 } END { print last[0], last[1] }' "$work/balls.csv")
ix0=${x0%.*} iy0=${y0%.*} ix1=${x1%.*} iy1=${y1%.*}
[ -n "$ix0" ] && [ -n "$ix1" ] || fatal "no balls at frame 40 in the recorder's table"

start duo2d "$bin/duo2d"
pause
xdotool key Home # the timeline's, up while paused: frame 0
paused_at 0
step 40
showing "$work/at-40.png" "the recorder's frame 40"
xdotool key ctrl+e
# Ball 0 moves right at 0.5 a frame, ball 1 at about 0.2: the median, about 0.35, is 40
# pixels long, so ball 0's arrow reaches some 56 pixels right of its centre, ball 1's 24.
eventually with_colour "$arrow" $((ix0 + 40)) $((iy0 - 3)) 12 7 ||
    fail "$path: no arrow right of ball 0 at ($x0, $y0), $((ix0 + 40)) on"
has "$arrow" $((ix1 + 8)) $((iy1 - 5)) 10 12 || fail "$path: no arrow right of ball 1 at ($x1, $y1)"
! has "$arrow" $((ix1 + 32)) $((iy1 - 10)) 20 20 || fail "$path: ball 1's arrow is longer than the median's 40 pixels"
has "$centre" 0 0 640 "$height" || fail "$path: no centre of mass"
xdotool key ctrl+F5
wait_file duo2d-0001.png
cmp -s duo2d-0001.png "$work/at-40.png" || fail "$path: Ctrl+F5 with the arrows up is not the recorder's frame 40"

# The impact: a ring at the point of contact, for the frame after it.
xdotool key ctrl+i
wait_title "impact at frame 415"
eventually with_colour "$ring" 0 0 640 "$height" || fail "$path: no ring at duo2d's impact"

# The trails, then nothing.
xdotool key alt+w
barrier
xdotool key alt+w
eventually without_colour "$arrow" || fail "$path: the third press left the arrows up"
without_colour "$centre" || fail "$path: the third press left the centre of mass up"

xdotool key Pause Escape
wait_end
[ "$status" = 0 ] || fail "$path: duo2d ended with status $status"
finish "$path: arrows at each ball, the centre of mass and a ring at the impact; Ctrl+F5 never holds them"

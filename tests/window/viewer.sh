#!/usr/bin/env bash
# The viewer's keys in duo2d's window on a virtual X server: Pause holds the picture and
# the title says so, Ctrl+Right lets exactly one frame through, Ctrl+F12 twice runs four
# frames a refresh, Ctrl+F5 while paused at frame N saves the recorder's --polls N picture
# byte for byte, F1's list goes over the picture (never into the saved page) and leaves the
# viewer keys working, Ctrl+= three times shows the picture at 8x with nearest pixels and
# Ctrl+0 the whole picture again, Ctrl+F7 records a GIF at the refreshes' spacing with
# nothing while paused, Ctrl+F11 leaves the window as it is, the window paused takes a new
# size and closes (and a recording still running is finished), and Ctrl+F5 in a read-only
# folder says why in the title and the program runs on.
set -u
bin=${1:?usage: viewer.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need import convert compare identify cmp
[ -x "$bin/ballsim-record" ] || fail "$bin/ballsim-record is not built"

start_x
# The present path the test is run on (BALLSIM_PRESENT), the window's own choice otherwise.
[ -n "${BALLSIM_PRESENT:-}" ] && present "$BALLSIM_PRESENT"
mkdir -p "$work/shots"
cd "$work/shots" || fail "no folder for the pictures"
start duo2d "$bin/duo2d"
[[ "$(title)" =~ ^duo2d\ —\ frame\ [0-9]+\ —\ F1:\ keys$ ]] || fail "the running title reads '$(title)'"

# --- Pause holds the program; the title says paused and the frame it stopped at
sleep 0.5
xdotool key Pause
wait_title "paused" 2
n=$(frame)
shot "$work/p1.png"
sleep 1
shot "$work/p2.png"
same "$work/p1.png" "$work/p2.png" || fail "two screenshots a second apart while paused differ"
[ "$(frame)" = "$n" ] || fail "the frame went on from $n to $(frame) while paused"

# --- Ctrl+Right: one frame on, then paused again
xdotool key ctrl+Right
wait_title "frame $((n + 1)) " 2
sleep 0.5
[ "$(frame)" = $((n + 1)) ] || fail "Ctrl+Right went from frame $n to $(frame)"
n=$((n + 1))

# --- Ctrl+F5 while paused at frame N: the recorder's picture at --polls N, byte for byte
xdotool key ctrl+F5
wait_title "saved duo2d-0001.png" 2
"$bin/ballsim-record" duo2d --polls "$n" --png "$work/recorded.png" || fail "the recorder failed"
cmp -s duo2d-0001.png "$work/recorded.png" || fail "the screenshot at frame $n is not the recorder's --polls $n picture"

# --- F1: the list over the picture, the viewer keys still working, the page without it
page "$work/p2.png" "$work/before.png" 640 480
xdotool key F1
sleep 0.5
shot "$work/help.png"
page "$work/help.png" "$work/with-help.png" 640 480
same "$work/before.png" "$work/with-help.png" && fail "F1 showed nothing over the picture"
xdotool key ctrl+F5
wait_title "saved duo2d-0002.png" 2
cmp -s duo2d-0002.png "$work/recorded.png" || fail "the screenshot with F1's list up is not the page alone"
xdotool key Pause
sleep 1
m=$(frame)
[[ "$(title)" != *paused* && "$m" -gt "$n" ]] || fail "Pause with F1's list up did not resume: '$(title)'"
xdotool key Pause
wait_title "paused" 2
n=$(frame)
shot "$work/help2.png"
page "$work/help2.png" "$work/with-help2.png" 640 480
same "$work/before.png" "$work/with-help2.png" && fail "F1's list went when the program ran"
xdotool key Escape
sleep 0.5
[ -z "$(xdotool search --name '^duo2d — ' 2>/dev/null | head -n 1)" ] && fail "Esc with F1's list up ended duo2d"
shot "$work/p3.png"
"$bin/ballsim-record" duo2d --polls "$n" --png "$work/recorded.png" || fail "the recorder failed"
page "$work/p3.png" "$work/after.png" 640 480
same "$work/after.png" "$work/recorded.png" || fail "after Esc closed F1's list the window is not the page of frame $n"

# --- Ctrl+= three times: 8x, each page pixel a square of 16 window pixels (the window is
# twice the page), the 80 x 60 page pixels centred on the pointer, which stands near the
# first ball's outline; Ctrl+0: the whole page again
box=$(convert "$work/recorded.png" -fill black +opaque white -format '%@' info:)
bx=${box#*+}; bx=${bx%+*}; by=${box##*+}
px=$((bx + 20)) py=$((by + 20))
left=$((px - 40)) top=$((py - 30))
[ "$left" -ge 0 ] || left=0
[ "$top" -ge 0 ] || top=0
[ "$left" -le 560 ] || left=560
[ "$top" -le 420 ] || top=420
xdotool mousemove --window "$wid" $((2 * px)) $((2 * py))
for _ in 1 2 3; do xdotool key ctrl+equal; done
wait_title "zoom 8x" 2
sleep 0.3
shot "$work/zoom.png"
convert "$work/recorded.png" -crop "80x60+$left+$top" +repage -sample 1280x960! "$work/zoom-want.png"
[ "$(convert "$work/zoom-want.png" -format '%[fx:maxima]' info:)" != 0 ] || fail "the zoomed part holds no ball to look at"
convert "$work/zoom.png" -crop 1280x960+0+0 +repage "$work/zoom-got.png"
same "$work/zoom-got.png" "$work/zoom-want.png" ||
    fail "at 8x the window is not the page's 80 x 60 pixels from ($left, $top), each 16 x 16"
xdotool key ctrl+0
sleep 0.5
[[ "$(title)" == *zoom* ]] && fail "Ctrl+0 left the zoom: '$(title)'"
shot "$work/whole.png"
page "$work/whole.png" "$work/whole-page.png" 640 480
same "$work/whole-page.png" "$work/recorded.png" || fail "Ctrl+0 did not bring the whole picture back"

# --- Ctrl+F12 twice: four frames a refresh, measured against speed 1 in the same run
rate() { # rate SECONDS: frames per second the title counts over that time
    local a b
    a=$(frame)
    sleep "$1"
    b=$(frame)
    echo $(((b - a) / $1))
}
xdotool key Pause
sleep 0.5
one=$(rate 2)
xdotool key ctrl+F12 ctrl+F12
wait_title "x4" 2
four=$(rate 2)
echo "frames a second: $one at speed 1, $four at speed 4"
[ "$one" -gt 10 ] || fail "only $one frames a second at speed 1"
[ $((four * 10)) -ge $((one * 30)) ] && [ $((four * 10)) -le $((one * 50)) ] ||
    fail "speed 4 ran $four frames a second against $one at speed 1"
xdotool key ctrl+0

# --- Ctrl+F7: a GIF of the refreshes as shown, nothing while paused
xdotool key ctrl+F7
wait_title "recording" 2
sleep 1
xdotool key Pause
sleep 1
xdotool key Pause
sleep 0.5
xdotool key ctrl+F7
wait_title "saved duo2d-0001.gif" 3
read -r images total shortest < <(identify -format '%T\n' duo2d-0001.gif |
    awk '{ n++; t += $1; if (!s || $1 < s) s = $1 } END { print n + 0, t + 0, s + 0 }')
echo "GIF: $images images over $total hundredths, the shortest $shortest"
[ "$shortest" -ge 2 ] || fail "a GIF image is shown for $shortest hundredths, less than 2"
[ "$images" -ge 30 ] && [ "$images" -le 120 ] || fail "1.5 s of recording at 60 Hz made $images images"
# 1.5 s at 60 refreshes a second, each image 1.67 hundredths rounded to 2: about 180; the
# second paused would add 100.
[ "$total" -ge 120 ] && [ "$total" -le 240 ] ||
    fail "1.5 s running and 1 s paused make a GIF of $total hundredths, not about 150 to 180"

# --- Ctrl+F11 is slower, not fullscreen; F11 is fullscreen
window_size
before="$win_w x $win_h"
xdotool key ctrl+F11
wait_title "x1/2" 2
sleep 0.3
window_size
[ "$win_w x $win_h" = "$before" ] || fail "Ctrl+F11 changed the window from $before to $win_w x $win_h"
xdotool key ctrl+0

# --- While paused the window stays live: a resize shows the page held at the new size, and
# closing the window ends the program, a recording still running finished and kept
xdotool key ctrl+F7
wait_title "recording" 2
sleep 0.5
xdotool key Pause
wait_title "paused" 2
n=$(frame)
xdotool windowsize "$wid" 1000 480 || fail "cannot resize the window"
sleep 0.5
shot "$work/resized.png"
[ "$(identify -format '%w x %h' "$work/resized.png")" = "1000 x 480" ] || fail "the window paused did not take its new size"
"$bin/ballsim-record" duo2d --polls "$n" --png "$work/recorded.png" || fail "the recorder failed"
page "$work/resized.png" "$work/resized-page.png" 640 480
same "$work/resized-page.png" "$work/recorded.png" || fail "the window resized while paused does not show the page of frame $n"
xdotool windowclose "$wid" || fail "cannot close the window"
finish 5
[ "$status" = 0 ] || fail "closing the paused window should end duo2d with status 0, it ended with $status"
[ "$(identify -format '%n\n' duo2d-0002.gif 2>/dev/null | head -n 1)" -ge 10 ] 2>/dev/null ||
    fail "the recording running when the window closed is no GIF of its half second"
[ "$(ls)" = "$(printf 'duo2d-0001.gif\nduo2d-0001.png\nduo2d-0002.gif\nduo2d-0002.png')" ] || fail "the folder holds: $(ls | tr '\n' ' ')"

# --- Ctrl+F5 in a read-only folder: why in the title, nothing written, the program runs on
mkdir -p "$work/locked"
if [ "$(id -u)" = 0 ]; then
    # root writes through permissions: a read-only mount of the folder, in a namespace of its own
    unshare=$(command -v unshare) || fail "unshare is not installed"
    start duo2d "$unshare" -rm sh -c "mount --bind '$work/locked' '$work/locked' && mount -o remount,bind,ro '$work/locked' && cd '$work/locked' && exec '$bin/duo2d'"
else
    chmod a-w "$work/locked"
    cd "$work/locked" || fail "no read-only folder"
    start duo2d "$bin/duo2d"
fi
sleep 0.3
xdotool key ctrl+F5
wait_title "cannot save" 2
a=$(frame)
sleep 0.5
[ "$(frame)" -gt "$a" ] || fail "duo2d stopped after a screenshot it could not write: '$(title)'"
xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "Esc should end duo2d with status 0 after a failed screenshot, it ended with $status"
[ -z "$(ls -A "$work/locked")" ] || fail "the read-only folder holds $(ls -A "$work/locked")"
echo "viewer keys: pause, step, screenshot, list, zoom, speed, recording, Ctrl+F11 and the paused window are right"

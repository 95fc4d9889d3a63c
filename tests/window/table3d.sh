#!/usr/bin/env bash
# table3d in a real window on a virtual X server: the 640 x 350 page shown at 4:3, the
# mouse turning the camera, the space bar held down charging the power bar one step per
# 80 ms, the impact click on SDL's file driver, and Esc ending with status 0.
set -u
bin=${1:?usage: table3d.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need import convert compare identify od awk
[ -x "$bin/ballsim-record" ] || fail "$bin/ballsim-record is not built"

# green SHOT OUT: the page in the screenshot with everything but the green table outline
# (and the power bar) blacked out.
green() {
    page "$1" "$work/page.png" 640 350
    convert "$work/page.png" -fill black +opaque '#00AA00' "$2"
}

start_x
before=$(date +%s)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start table3d "$bin/table3d"
after=$(date +%s)
window_size
[ "$win_w x $win_h" = "1280 x 960" ] ||
    fail "a 640 x 350 page shown at 4:3 on a 1280 x 1024 desktop should open at 1280 x 960, opened $win_w x $win_h"

sleep 1
import -window "$wid" "$work/a.png" || fail "no screenshot"
page "$work/a.png" "$work/page.png" 640 350
colours=$(convert "$work/page.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
for c in $colours; do
    case $c in '#000000' | '#00AA00' | '#55FFFF' | '#FF5555' | '#FFFFFF') ;; *) fail "colour $c is none of table3d's" ;; esac
done
[[ "$colours" == *'#00AA00'* && "$colours" == *'#FFFFFF'* ]] || fail "no green outline or no white cue ball: $colours"

# Without motion the camera stands still; motion to the right turns it.
green "$work/a.png" "$work/a-green.png"
sleep 0.5
import -window "$wid" "$work/b.png" || fail "no screenshot"
green "$work/b.png" "$work/b-green.png"
[ "$(compare -metric AE "$work/a-green.png" "$work/b-green.png" null: 2>&1)" = 0 ] ||
    fail "the table outline moved without any mouse motion"
for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- 20 0
    sleep 0.05
done
sleep 0.3
import -window "$wid" "$work/c.png" || fail "no screenshot"
green "$work/c.png" "$work/c-green.png"
[ "$(compare -metric AE "$work/b-green.png" "$work/c-green.png" null: 2>&1)" != 0 ] ||
    fail "100 pixels of mouse motion did not turn the camera"

# Space held for about a second: a step per 80 ms, half a pixel of bar per step, on row 10
# from x = 10 of the page on view.
xdotool keydown space
sleep 0.9
import -window "$wid" "$work/bar.png" || fail "no screenshot"
sleep 0.1
xdotool keyup space
page "$work/bar.png" "$work/page.png" 640 350
box=$(convert "$work/page.png" -crop 200x1+0+10 +repage -fill black +opaque '#00AA00' -format '%@' info:)
left=${box#*+}; left=${left%+*}; width=${box%%x*}
[ "$left" = 10 ] || fail "the power bar should start at (10, 10), row 10 holds green at $box"
[ $((left + width - 1)) -ge 12 ] && [ $((left + width - 1)) -le 17 ] ||
    fail "after 0.9 s of space the bar should end near x = 15, it ends at $((left + width - 1))"

sleep 2
xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "Esc should end table3d with status 0, it ended with $status"

# Did the scene of the start second have an impact in its first 150 frames? Then the file
# must hold a click: 500 Hz square wave, 48 samples high and 48 low, for about 5 ms.
impacts=""
for t in $(seq "$before" "$after"); do
    if "$bin/ballsim-record" table3d --time "$t" --polls 150 --trace - | grep -q '^sound 500$'; then
        impacts="$impacts yes"
    else
        impacts="$impacts no"
    fi
done
if [[ "$impacts" != *no* ]]; then
    [ -s "$work/sound.raw" ] || fail "the scene has an impact at once, but no sound was written"
    read -r loud flips odd < <(square_wave "$work/sound.raw")
    [ "$loud" -ge 240 ] || fail "an impact click gave only $loud samples of sound"
    [ "$flips" -ge 4 ] && [ "$odd" = 0 ] ||
        fail "the click is not a 500 Hz square wave: $flips changes of sign, $odd half periods not 48 samples"
else
    echo "no impact in the first frames of this scene: the click was not checked"
fi
echo "table3d: window, camera, power bar, click and Esc are right"

#!/usr/bin/env bash
# duo2d in a real window on a virtual X server, on each present path: the window is the
# 640 x 480 page at the largest whole scale that fits, it shows exactly the frames the
# recorder draws (the rows that changed, composed frame after frame, add up to the whole
# picture), it is paced to the display (60 Hz here), it keeps the page's shape when
# resized, also to a scale that is no whole factor, and Esc ends the program with status 0.
set -u
bin=${1:?usage: duo2d.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need import convert compare identify
[ -x "$bin/ballsim-record" ] || fail "$bin/ballsim-record is not built"

now_ns() { date +%s%N; }

# frame_of SHOT: the number of kbhit calls before the page in the screenshot was shown,
# found by comparing the page with the recorder's pages of the frames it can be.
# Ball A's outline starts at x = trunc(30 + 0.5 k) - 30 after frame k, and the recorder's
# --polls N page is the one after frame N + 1.
frame_of() {
    local shot=$1 box left top n
    page "$shot" "$work/page.png" 640 480
    colours=$(convert "$work/page.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
    [ "$colours" = "#000000 #FFFFFF " ] || fail "$shot: the page should hold black and white only, holds $colours"
    box=$(convert "$work/page.png" -fill black +opaque white -format '%@' info:)
    left=${box#*+}; left=${left%+*}; top=${box##*+}
    [ "$top" = 170 ] || fail "$shot: the first ball's top should be on row 170, the white pixels span $box"
    for n in $((2 * left - 2)) $((2 * left - 1)) $((2 * left)) $((2 * left + 1)); do
        [ "$n" -ge 1 ] || continue
        "$bin/ballsim-record" duo2d --polls "$n" --png "$work/recorded.png" || fail "the recorder failed"
        if compare -metric AE "$work/page.png" "$work/recorded.png" null: 2>/dev/null; then
            frame=$n
            return
        fi
    done
    fail "$shot: the page matches none of the recorded frames near $((2 * left)) (white pixels span $box)"
}

start_x
for path in surface texture; do
present "$path"
start duo2d "$bin/duo2d"

window_size
[ "$win_w x $win_h" = "1280 x 960" ] ||
    fail "$path: a 640 x 480 page on a 1280 x 1024 desktop should open at twice its size, opened $win_w x $win_h"

sleep 0.5
t0=$(now_ns)
import -window "$wid" "$work/first.png" || fail "no screenshot"
frame_of "$work/first.png"
first=$frame
# The whole window, pixel for pixel, is the recorder's page at twice its size.
convert "$work/recorded.png" -sample 200% "$work/twice.png"
compare -metric AE "$work/first.png" "$work/twice.png" null: 2>/dev/null ||
    fail "$path: the window is not frame $first of the recorder at twice its size"
sleep 1
import -window "$wid" "$work/second.png" || fail "no screenshot"
t1=$(now_ns)
frame_of "$work/second.png"
second=$frame

# At most one frame per display period: the pause of 5 ms alone would allow 200 a second.
frames=$((second - first))
elapsed_ms=$(((t1 - t0) / 1000000))
echo "duo2d on the $path path showed $frames frames in at most $elapsed_ms ms"
[ "$frames" -ge 1 ] || fail "$path: the picture did not move in a second"
[ $(((frames - 2) * 1000)) -le $((60 * elapsed_ms)) ] ||
    fail "$path: $frames frames in $elapsed_ms ms is faster than the display's 60 Hz"

# A wider window shows the page whole at the height that fits, with black bars beside it
# and a dark-grey line of one pixel at the picture's edge on each side.
xdotool windowsize "$wid" 1000 480 || fail "cannot resize the window"
sleep 0.3
import -window "$wid" "$work/wide.png" || fail "no screenshot"
read -r w h < <(identify -format '%w %h\n' "$work/wide.png")
[ "$w x $h" = "1000 x 480" ] || fail "$path: the resized window should be 1000 x 480, is $w x $h"
bars=$(convert "$work/wide.png" -fill black -draw 'rectangle 179,0 820,479' -format '%[fx:maxima]' info:)
[ "$bars" = 0 ] || fail "$path: the bars beside the page are not black"
edges=$(convert "$work/wide.png" \( +clone -crop 1x480+179+0 \) \( -clone 0 -crop 1x480+820+0 \) -delete 0 +append \
    -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ')
[ "$edges" = "#555555 " ] || fail "$path: the columns at the picture's edges should be dark grey, hold $edges"
frame_of "$work/wide.png"

# At 933 x 700 a page pixel takes one or two window pixels each way, by the nearest maps.
xdotool windowsize "$wid" 1000 700 || fail "cannot resize the window"
sleep 0.5
import -window "$wid" "$work/uneven.png" || fail "no screenshot"
bars=$(convert "$work/uneven.png" -fill black -draw 'rectangle 32,0 966,699' -format '%[fx:maxima]' info:)
[ "$bars" = 0 ] || fail "$path: the bars beside the page at 933 x 700 are not black"
frame_of "$work/uneven.png"

xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "$path: Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.out" ] || fail "$path: duo2d wrote to standard output: $(cat "$work/duo2d.out")"
[ ! -s "$work/duo2d.err" ] || fail "$path: duo2d wrote to standard error: $(cat "$work/duo2d.err")"
done
echo "duo2d: window, frames, pacing, letterbox and Esc are right on both present paths"

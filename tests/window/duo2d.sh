#!/usr/bin/env bash
# duo2d in a real window on a virtual X server, on the present path of BALLSIM_PRESENT: the
# window is the 640 x 480 page at the largest whole scale that fits, it shows exactly the
# frames the recorder draws (the rows that changed, composed frame after frame, add up to
# the whole picture), it goes no faster than the display (60 Hz here), it keeps the page's
# shape when resized, also to a scale that is no whole factor, and Esc ends the program
# with status 0. Usage: duo2d.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: duo2d.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# twice FRAME: the recorder's page of FRAME at twice its size, in $work/twice.png.
twice() {
    recorded "$work/recorded.png" duo2d --polls "$1"
    convert "$work/recorded.png" -sample 200% "$work/twice.png"
}

# resized_to W H: the window, screenshot in $work/resized.png, is W x H and shows the
# recorder's page in $work/recorded.png.
resized_to() {
    shot "$work/resized.png"
    [ "$(identify -format '%w x %h' "$work/resized.png")" = "$1 x $2" ] || return 1
    page "$work/resized.png" "$work/resized-page.png" 640 480
    unfooted "$work/resized-page.png" "$work/resized-page.png" "$1" "$2"
    unfooted "$work/recorded.png" "$work/recorded-unfooted.png" "$1" "$2"
    same "$work/resized-page.png" "$work/recorded-unfooted.png"
}

# shown_twice: the window is $work/twice.png, but for the rows the paused timeline covers.
shown_twice() {
    shot "$work/now.png"
    unfooted "$work/now.png" "$work/now.png" 1280 960
    unfooted "$work/twice.png" "$work/twice-unfooted.png" 1280 960
    same "$work/now.png" "$work/twice-unfooted.png"
}

start duo2d "$bin/duo2d"
window_size
[ "$win_w x $win_h" = "1280 x 960" ] ||
    fail "$path: a 640 x 480 page on a 1280 x 1024 desktop should open at twice its size, opened $win_w x $win_h"

# Held at a frame, the whole window, pixel for pixel, is the recorder's page of it at twice
# its size, but for the timeline's rows at its foot.
pause
first=$n
twice "$first"
eventually shown_twice || fail "$path: the window is not frame $first of the recorder at twice its size"

# At most one frame a display period: the frames let through between two pauses, against
# the time from just before the first was let go to just after the second was seen. A busy
# machine can only make them fewer; the pause of 5 ms alone would allow 200 a second.
t0=$(now_ms)
resume
past $((first + 60))
pause
elapsed_ms=$(($(now_ms) - t0))
frames=$((n - first))
echo "duo2d on the $path path ran $frames frames in at most $elapsed_ms ms"
[ $(((frames - 2) * 1000)) -le $((60 * elapsed_ms)) ] ||
    fail "$path: $frames frames in $elapsed_ms ms is faster than the display's 60 Hz"
# The rows that changed over those frames add up to the recorder's page.
twice "$n"
eventually shown_twice || fail "$path: after $frames frames the window is not frame $n of the recorder"

# A wider window shows the page whole at the height that fits, with black bars beside it
# and a dark-grey line of one pixel at the picture's edge on each side.
xdotool windowsize "$wid" 1000 480 || fatal "cannot resize the window"
if eventually resized_to 1000 480; then
    bars=$(convert "$work/resized.png" -fill black -draw 'rectangle 179,0 820,479' -format '%[fx:maxima]' info:)
    [ "$bars" = 0 ] || fail "$path: the bars beside the page are not black"
    edges=$(convert "$work/resized.png" \( +clone -crop 1x480+179+0 \) \( -clone 0 -crop 1x480+820+0 \) -delete 0 +append \
        -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ')
    [ "$edges" = "#555555 " ] || fail "$path: the columns at the picture's edges should be dark grey, hold $edges"
else
    fail "$path: resized to 1000 x 480 the window does not show frame $n whole"
fi

# At 933 x 700 a page pixel takes one or two window pixels each way, by the nearest maps.
xdotool windowsize "$wid" 1000 700 || fatal "cannot resize the window"
if eventually resized_to 1000 700; then
    bars=$(convert "$work/resized.png" -fill black -draw 'rectangle 32,0 966,699' -format '%[fx:maxima]' info:)
    [ "$bars" = 0 ] || fail "$path: the bars beside the page at 933 x 700 are not black"
else
    fail "$path: resized to 1000 x 700 the window does not show frame $n by the nearest maps"
fi

xdotool key Pause Escape
wait_end
[ "$status" = 0 ] || fail "$path: Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.out" ] || fail "$path: duo2d wrote to standard output: $(cat "$work/duo2d.out")"
[ ! -s "$work/duo2d.err" ] || fail "$path: duo2d wrote to standard error: $(cat "$work/duo2d.err")"
finish "duo2d on the $path path: window, frames, pacing, letterbox and Esc are right"

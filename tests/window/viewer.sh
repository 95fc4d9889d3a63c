#!/usr/bin/env bash
# The viewer's keys in duo2d's window on a virtual X server, on the present path of
# BALLSIM_PRESENT: Pause holds the picture and the title says so, Alt+N steps and Alt+T,
# Alt+H change the speed, none of them typing into duo2d, Ctrl+Right lets exactly one
# frame through, Ctrl+F5 while paused at frame N saves the recorder's --polls N picture
# byte for byte, F1's list goes over the picture (never into the saved page) and leaves the
# viewer keys working, Ctrl+= three times shows the picture at 8x with nearest pixels and
# Ctrl+0 the whole picture again, Ctrl+F7 records one image a refresh shown, the
# recorder's pages one frame apart at speed x1 and four apart at x4 (Ctrl+F12 twice), with
# no time while paused, Ctrl+F11 is slower, the window paused takes a new size and closes
# (and a recording still running is finished), and Ctrl+F5 in a read-only folder says why
# in the title and the program runs on. Usage: viewer.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: viewer.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"
program=duo2d
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# digests GIF: each image of the GIF as shown (drawn over the ones before), by its digest.
digests() { convert "$1" -coalesce -format '%#\n' info:; }
# spaced GIF FIRST LAST EVERY [HELD]: true when the GIF's images are, in order, the recorder's
# pages of frames from FIRST to LAST, each after the one before by EVERY frames or by up to
# three times that (the images of refreshes under 2/100 s are merged into the next, and a
# pause may come in the middle of a refresh), and they span the run: the first within two
# steps of FIRST, the last within three and two frames of LAST; across a pause at HELD the next image may be
# any frame up to the one after it.
spaced() {
    local gif=$1 first=$2 last=$3 every=$4 held=${5:--1} j f k prev reach
    local -a got want
    mapfile -t got < <(digests "$gif")
    "$bin/ballsim-record" duo2d --polls $((last + 1)) --gif "$work/recorded.gif" || fatal "the recorder failed"
    mapfile -t want < <(digests "$work/recorded.gif")
    [ "${#got[@]}" -gt 0 ] && [ "${#want[@]}" -gt "$last" ] || return 1
    prev=$((first - 1))
    for ((j = 0; j < ${#got[@]}; ++j)); do
        f=
        reach=$((prev + 3 * every + (j == 0 ? 2 * every : 0)))
        [ "$prev" -le "$held" ] && [ "$reach" -lt $((held + 2)) ] && reach=$((held + 2))
        for ((k = prev + 1; k <= last && k <= reach; ++k)); do
            [ "${got[j]}" = "${want[k]}" ] && { f=$k; break; }
        done
        [ -n "$f" ] || { echo "image $j of ${#got[@]}, after frame $prev, is none of the frames that may follow" >&2; return 1; }
        prev=$f
    done
    [ "$prev" -ge $((last - 3 * every - 2)) ] || { echo "the last image is frame $prev, the run went on to $last" >&2; false; }
}

mkdir -p "$work/shots"
cd "$work/shots" || fatal "no folder for the pictures"
start duo2d "$bin/duo2d" --session "$work/viewer.session"
[[ "$(title)" =~ ^duo2d\ —\ frame\ [0-9]+\ —\ F1:\ keys$ ]] || fail "the running title reads '$(title)'"

# --- Pause holds the program: the same picture and frame once the window, held, has taken
# other keys
pause
shot "$work/p1.png"
barrier
shot "$work/p2.png"
same "$work/p1.png" "$work/p2.png" || fail "two screenshots on either side of a barrier while paused differ"
[ "$(frame)" = "$n" ] || fail "the frame went on from $n to $(frame) while paused"

# --- Alt and a letter, each action's second key: Alt+N steps as Ctrl+Right does, Alt+T and
# Alt+H are faster and slower; the letters never reach duo2d (its session, written when
# the window closes, holds no key)
xdotool key alt+n
paused_at $((n + 1))
xdotool key alt+t
wait_title " — x2"
xdotool key alt+h
wait_untitled " — x2"

# --- Ctrl+Right: one frame on, then paused again
held=$n
step
barrier
[ "$(frame)" = "$n" ] || fail "Ctrl+Right went from frame $held to $(frame)"
recorded "$work/recorded.png" duo2d --polls "$n"
showing "$work/recorded.png" "the recorder's frame $n after Ctrl+Right"

# --- Ctrl+F5 while paused at frame N: the recorder's picture at --polls N, byte for byte
xdotool key ctrl+F5
wait_file duo2d-0001.png
cmp -s duo2d-0001.png "$work/recorded.png" || fail "the screenshot at frame $n is not the recorder's --polls $n picture"

# --- F1: the list over the picture, the viewer keys still working, the page without it
shot "$work/plain.png"
xdotool key F1
eventually looks_unlike "$work/plain.png" || fail "F1 showed nothing over the picture"
xdotool key ctrl+F5
wait_file duo2d-0002.png
cmp -s duo2d-0002.png "$work/recorded.png" || fail "the screenshot with F1's list up is not the page alone"
resume
past "$n"
pause
recorded "$work/recorded.png" duo2d --polls "$n"
shows "$work/recorded.png" && fail "F1's list went when the program ran"
# Esc takes the list away and never reaches duo2d, which would read it two steps on and
# end before it takes the Ctrl+F12 typed after them.
xdotool key Escape
showing "$work/recorded.png" "the page of frame $n once Esc took F1's list away"
stepped_or_ended() { ended || { [[ "$(title)" == *" — frame $((n + 2)) — "* ]] && [[ "$(title)" == *" — x2"* ]]; }; }
xdotool key ctrl+Right ctrl+Right ctrl+F12
eventually stepped_or_ended || fatal "two steps and Ctrl+F12 after Esc: the title reads '$(title)'"
ended && fatal "Esc with F1's list up reached duo2d, which read it two steps on and ended"
n=$((n + 2))
xdotool key ctrl+F11
wait_untitled " — x2"

# --- Ctrl+= three times: 8x, each page pixel a square of 16 window pixels (the window is
# twice the page), the 80 x 60 page pixels centred on the pointer, which stands near the
# first ball's outline; Ctrl+0: the whole page again
recorded "$work/recorded.png" duo2d --polls "$n"
showing "$work/recorded.png" "the recorder's frame $n"
box=$(convert "$work/recorded.png" -fill black +opaque white -format '%@' info:)
bx=${box#*+}; bx=${bx%+*}; by=${box##*+}
px=$((bx + 20)) py=$((by + 20))
left=$((px - 40)) top=$((py - 30))
[ "$left" -ge 0 ] || left=0
[ "$top" -ge 0 ] || top=0
[ "$left" -le 560 ] || left=560
[ "$top" -le 420 ] || top=420
xdotool mousemove --window "$wid" $((2 * px)) $((2 * py))
xdotool key ctrl+equal ctrl+equal ctrl+equal
wait_title "zoom 8x"
convert "$work/recorded.png" -crop "80x60+$left+$top" +repage -sample 1280x960! "$work/zoom-want.png"
[ "$(convert "$work/zoom-want.png" -format '%[fx:maxima]' info:)" != 0 ] || fail "the zoomed part holds no ball to look at"
unfooted "$work/zoom-want.png" "$work/zoom-want.png" 1280 960
zoomed() { shot "$work/now.png"; unfooted "$work/now.png" "$work/now.png" 1280 960; same "$work/now.png" "$work/zoom-want.png"; }
eventually zoomed ||
    fail "at 8x the window is not the page's 80 x 60 pixels from ($left, $top), each 16 x 16"
xdotool key ctrl+0
wait_untitled "zoom"
showing "$work/recorded.png" "the whole page again after Ctrl+0"
# Ctrl+= held: the desktop repeats it, and each repeat zooms a step further, to 8x.
hold ctrl+equal wait_title "zoom 8x"
xdotool key ctrl+0
wait_untitled "zoom"

# --- Ctrl+F12 twice: four frames a refresh, so that a recording holds every fourth
# frame; Ctrl+F7 while paused starts it, nothing is kept until the run goes on
xdotool key ctrl+F12 ctrl+F12
wait_title " — x4"
xdotool key ctrl+F7
wait_title " — recording"
first=$n
resume
past $((n + 60))
pause
xdotool key ctrl+F7
wait_file duo2d-0001.gif
spaced duo2d-0001.gif "$first" "$n" 4 ||
    fail "the recording at x4 from frame $first to $n is not the recorder's pages four frames apart: $(digests duo2d-0001.gif | wc -l) images"
xdotool key ctrl+0
wait_untitled " — x4"

# --- Ctrl+F7 at x1: an image a frame, each shown for its time on view (one under 2/100 s
# merged into the next) and none for the time paused. The page of the frame held goes up while paused,
# and so does the one before where Pause came in while that was waiting for its refresh:
# the poll was let through already, and the program holds at the next. A pause in the
# middle, as long as the note of a picture saved then stays in the title (3 s): the images
# take no longer than the time the run went on, which is at most the time from the key that
# let it go to the file's being there, less the time it was surely held.
xdotool key ctrl+F7
wait_title " — recording"
first=$n
t_a=$(now_ms)
resume
past $((n + 30))
pause
held=$n
t_held=$(now_ms)
xdotool key ctrl+F5
wait_title " — saved "
wait_untitled " — saved "
t_going=$(now_ms)
resume
past $((n + 30))
pause
xdotool key ctrl+F7
wait_file duo2d-0002.gif
t_b=$(now_ms)
read -r images total shortest < <(identify -format '%T\n' duo2d-0002.gif |
    awk '{ n++; t += $1; if (!s || $1 < s) s = $1 } END { print n + 0, t + 0, s + 0 }')
ran=$(((t_b - t_a - (t_going - t_held)) / 10))
echo "GIF at x1: $images images over $total hundredths, the shortest $shortest; the run went on for at most $ran"
spaced duo2d-0002.gif "$first" "$n" 1 "$held" ||
    fail "the recording at x1 from frame $first to $n is not the recorder's pages frame after frame (but $held, held)"
[ "$shortest" -ge 2 ] || fail "a GIF image is shown for $shortest hundredths, less than 2"
[ "$total" -le $((ran + 2 * images)) ] ||
    fail "the GIF lasts $total hundredths, more than the $ran the run went on (and 2 an image for rounding): the pause was kept"

# --- Ctrl+F11 is slower
xdotool key ctrl+F11
wait_title " — x1/2"
xdotool key ctrl+0
wait_untitled " — x1/2"

# --- While paused the window stays live: a resize shows the page held at the new size, and
# closing the window ends the program, a recording still running finished and kept
xdotool key ctrl+F7
wait_title " — recording"
first=$n
resume
past $((n + 10))
pause
recorded "$work/recorded.png" duo2d --polls "$n"
xdotool windowsize "$wid" 1000 480 || fatal "cannot resize the window"
resized() {
    shot "$work/resized.png"
    [ "$(identify -format '%w x %h' "$work/resized.png")" = "1000 x 480" ] || return 1
    page "$work/resized.png" "$work/resized-page.png" 640 480
    unfooted "$work/resized-page.png" "$work/resized-page.png" 1000 480
    unfooted "$work/recorded.png" "$work/recorded-unfooted.png" 1000 480
    same "$work/resized-page.png" "$work/recorded-unfooted.png"
}
eventually resized || fail "the window paused does not show the page of frame $n at its new size of 1000 x 480"
xdotool windowclose "$wid" || fatal "cannot close the window"
wait_end
[ "$status" = 0 ] || fail "closing the paused window should end duo2d with status 0, it ended with $status"
grep -q -- '^--key' "$work/viewer.session" && fail "keys reached duo2d: $(grep -- '^--key' "$work/viewer.session" | tr '\n' ' ')"
images=$(identify -format '%n\n' duo2d-0003.gif 2>/dev/null | head -n 1)
[ "${images:-0}" -ge $(((n - first) / 2 - 2)) ] ||
    fail "the recording running when the window closed is no GIF of the $((n - first)) frames it ran: ${images:-no} images"
[ "$(ls)" = "$(printf 'duo2d-0001.gif\nduo2d-0001.png\nduo2d-0002.gif\nduo2d-0002.png\nduo2d-0003.gif\nduo2d-0003.png')" ] ||
    fail "the folder holds: $(ls | tr '\n' ' ')"

# --- Ctrl+F5 in a read-only folder: why in the title, nothing written, the program runs on
mkdir -p "$work/locked"
if [ "$(id -u)" = 0 ]; then
    # root writes through permissions: a read-only mount of the folder, in a namespace of its own
    unshare=$(command -v unshare) || fatal "unshare is not installed"
    start duo2d "$unshare" -rm sh -c "mount --bind '$work/locked' '$work/locked' && mount -o remount,bind,ro '$work/locked' && cd '$work/locked' && exec '$bin/duo2d' --save-dir ."
else
    chmod a-w "$work/locked"
    cd "$work/locked" || fatal "no read-only folder"
    start duo2d "$bin/duo2d"
fi
pause
xdotool key ctrl+F5
wait_title "cannot save"
resume
past "$n"
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "Esc should end duo2d with status 0 after a failed screenshot, it ended with $status"
[ -z "$(ls -A "$work/locked")" ] || fail "the read-only folder holds $(ls -A "$work/locked")"
finish "viewer keys on the $path path: pause, step, screenshot, list, zoom, speed, recording and the paused window are right"

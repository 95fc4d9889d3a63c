#!/usr/bin/env bash
# F2's impact card and each ball's figures in duo2d's window on a virtual X server. Ctrl+I
# holds the frame of the impact: F2's readout there is longer by the card's lines under
# its charts, one frame on it has none, and a step back to the impact brings the card back
# (the frame run again from a checkpoint). F2 again shows each ball's figures; a click on a
# ball marks it with a ring over the picture, and Ctrl+F5 still saves the recorder's
# picture alone. Usage: card.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: card.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"

# below SHOT OUT: the band under the readout's lines and charts (duo2d's one-line note
# included), where only the card's lines go.
below() { convert "$1" -crop 600x220+0+300 +repage "$2"; }
# under_same A B: true when the band under the readout is alike in both.
under_same() { below "$1" "$work/a.png"; below "$2" "$work/b.png"; same "$work/a.png" "$work/b.png"; }
card_up() { shot "$work/now.png"; ! under_same "$work/now.png" "$1"; }
card_down() { shot "$work/now.png"; under_same "$work/now.png" "$1"; }

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the pictures"
start duo2d "$bin/duo2d"
xdotool key ctrl+i
paused_at 415
recorded "$work/recorded.png" duo2d --polls 415
showing "$work/recorded.png" "the recorder's frame 415 after Ctrl+I"
cp "$work/showing.png" "$work/impact.png"

xdotool key F2
eventually card_up "$work/impact.png" || fail "no card under the readout at duo2d's impact"
cp "$work/now.png" "$work/impact-card.png"

# One frame on: no impact, no card. The readout cycles readout, balls, off.
xdotool key F2 F2
step
recorded "$work/recorded-416.png" duo2d --polls 416
showing "$work/recorded-416.png" "frame 416"
cp "$work/showing.png" "$work/after.png"
xdotool key F2
eventually looks_unlike "$work/after.png" || fail "F2 showed nothing at frame 416"
barrier
card_down "$work/after.png" || fail "a card under the readout at frame 416, which has no impact"

# Back to the impact: the frame is run again and its card is the one seen before.
xdotool key ctrl+Left
paused_at 415
card_again() { shot "$work/now.png"; under_same "$work/now.png" "$work/impact-card.png"; }
eventually card_again || fail "after a step back to the impact its card is not the one seen before"

# Each ball's figures: a click on ball 1 (at 283, 221 of the 640 x 480 page, in the
# recorder's --balls row 416) rings it over the picture; Ctrl+F5 saves the page alone.
xdotool key F2
eventually looks_unlike "$work/impact-card.png" || fail "F2 again did not show each ball's figures"
barrier
shot "$work/balls.png"
window_size
read -r bx by < <("$bin/ballsim-record" duo2d --polls 416 --balls - | awk -F, '$1 == 416 && $2 == 1 { print $5, $6 }')
[ -n "$bx" ] || fatal "no row of ball 1 in the recorder's --balls"
read -r cx cy < <(awk -v w="$win_w" -v h="$win_h" -v x="$bx" -v y="$by" 'BEGIN {
    bw = w; bh = w * 3 / 4; if (bh > h) { bh = h; bw = h * 4 / 3 }
    printf "%d %d\n", (w - bw) / 2 + x * bw / 640, (h - bh) / 2 + y * bh / 480 }')
xdotool mousemove --window "$wid" "$cx" "$cy" click 1
ringed() {
    shot "$work/now.png"
    convert "$work/now.png" -crop 120x120+$((cx - 60))+$((cy - 60)) +repage -fill black +opaque '#FFFF55' \
        -format '%[fx:maxima]' info: | grep -qv '^0$'
}
eventually ringed || fail "no ring round ball 1 after a click on it"
xdotool key ctrl+F5
wait_file duo2d-0001.png
cmp -s duo2d-0001.png "$work/recorded.png" || fail "Ctrl+F5 with the ring up is not the recorder's page of frame 415"

xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.err" ] || fail "duo2d wrote to standard error: $(cat "$work/duo2d.err")"
finish "impact card and each ball's figures in the window: at the impact, not after it, again after a step back"

#!/usr/bin/env bash
# The window backend's keyboard, mouse and speaker, seen through ballsim-probe, a window
# that prints every key code it reads and the mouse driver's replies it asks for.
set -u
bin=${1:?usage: backend.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need od awk
probe=$bin/ballsim-probe
seen=0

send() {
    for k in "$@"; do
        xdotool key --delay 0 "$k" || fail "xdotool cannot press $k"
        sleep 0.05
    done
}

# news NAME: the lines the probe printed since the last call, joined by spaces.
news() {
    sleep 0.3
    local all
    all=$(wc -l <"$work/$1.out")
    new=$(tail -n +$((seen + 1)) "$work/$1.out" | head -n $((all - seen)) | tr '\n' ' ')
    new=${new% }
    seen=$all
}

expect() { # expect WHAT ACTUAL EXPECTED
    [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"
}

start_x

# --- keyboard and mouse on the 640 x 480 page, with ALSA and no sound card to play on
SDL_AUDIODRIVER=alsa ALSA_CARD=ballsim-none start ballsim-probe "$probe"
news ballsim-probe
expect "mouse reset (AX, buttons)" "$new" "mouse -1 3"

# The pointer in page pixels (the window shows the page at twice its size), the buttons
# as bits 0 left, 1 right, 2 middle. Read before any fullscreen key: without a window
# manager (as here) a fullscreen request leaves SDL's idea of the window's place wrong.
for case in "200 100 0:100 50 0" "1279 959 1:639 479 1" "2 3 3:1 1 2" "640 480 2:320 240 4"; do
    read -r x y button <<<"${case%%:*}"
    xdotool mousemove --window "$wid" "$x" "$y"
    [ "$button" != 0 ] && xdotool mousedown "$button"
    sleep 0.1
    send s
    [ "$button" != 0 ] && xdotool mouseup "$button"
    news ballsim-probe
    expect "pointer at window ($x, $y), button $button" "$new" "key 115 state ${case#*:}"
done

# Each key on its own: characters as themselves, other keys as 0 and the scan code;
# F11, Alt+Enter, F2 (with Ctrl too) and the viewer's keys belong to the window and bring
# nothing; F1 twice and F2 twice leave their overlays hidden again.
table="Up:0 72|Down:0 80|Left:0 75|Right:0 77|Home:0 71|End:0 79|Prior:0 73|Next:0 81
Insert:0 82|Delete:0 83|F10:0 68|F12:0 134|KP_Home:0 71|KP_Down:0 80
a:97|shift+a:65|space:32|Return:13|KP_Enter:13|BackSpace:8|Tab:9|ctrl+c:3
F11:|alt+Return:|F1:|F1:|F2:|ctrl+F2:|ctrl+F12:|ctrl+F11:|ctrl+0:|Pause:|Pause:|ctrl+Right:|z:122"
while IFS=: read -r key codes; do
    send "$key"
    news ballsim-probe
    want=""
    for c in $codes; do want="$want key $c"; done
    expect "key $key" "$new" "${want# }"
done < <(echo "$table" | tr '|' '\n')

# Keys typed while paused wait, and join the buffer when the held poll is let through: a
# first step answers that poll without them, a second step reads one of them, and going
# on brings the rest.
send Pause b c
news ballsim-probe
expect "keys typed while paused" "$new" ""
send ctrl+Right
news ballsim-probe
expect "the step of the held poll" "$new" ""
send ctrl+Right
news ballsim-probe
expect "one step more" "$new" "key 98"
send Pause
news ballsim-probe
expect "going on after the pause" "$new" "key 99"

# A key held down repeats once per poll that finds none of its codes waiting, and stops
# when it is let go: the probe polls every 10 ms.
t0=$(date +%s%N)
xdotool keydown x
sleep 0.5
xdotool keyup x
t1=$(date +%s%N)
send z
news ballsim-probe
held=$(grep -o 'key 120' <<<"$new" | wc -l)
polls=$(((t1 - t0) / 10000000 + 2))
[[ "$new" =~ ^(key 120 )+key\ 122$ ]] || fail "holding x: expected codes 120 and then 122, got '$new'"
[ "$held" -ge 5 ] || fail "x held for 0.5 s gave $held codes: no repeat of our own"
[ "$held" -le "$polls" ] || fail "x held for 0.5 s gave $held codes, more than the $polls polls"

# While nothing polls, a held key gives its one code, whatever the desktop's repeat sends
# (Xvfb repeats after 660 ms), and the buffer keeps 16 codes: a key of two codes that
# does not fit is dropped whole, a later key of one code still goes in.
send w
sleep 0.2
xdotool keydown x
sleep 1.0
xdotool keyup x
sleep 1.2
send z
news ballsim-probe
expect "x held while not polled" "$new" "key 119 key 120 key 122"
send w
sleep 0.2
xdotool key --delay 0 a b c d e f g i j k l n o p q Up r y
sleep 2
send z
news ballsim-probe
expect "keys typed into a full buffer" "$new" "$(for c in 119 97 98 99 100 101 102 103 105 106 107 108 110 111 112 113 114 122; do
    printf 'key %d ' "$c"
done | sed 's/ $//')"

# Hidden, the pointer is held: motion counts one per page pixel across and two down,
# keeps counting past the window's edge, and loses no fraction of a count.
send h m
news ballsim-probe
for case in "40 0:20 0" "-10 40:-5 40" "1:0 0" "1:1 0" "1 1:0 1" "1:1 0" "3000 0:1500 0" "0 -3000:0 -3000"; do
    read -r dx dy <<<"${case%%:*}"
    xdotool mousemove_relative -- "$dx" "${dy:-0}"
    sleep 0.1
    send m
    news ballsim-probe
    expect "motion after moving ($dx, ${dy:-0}) window pixels" "$new" "key 109 motion ${case#*:}"
done

# Without a sound card a click is silence, the program goes on, and the sound library's
# complaints stay off standard error.
send t z
news ballsim-probe
expect "click without a sound card" "$new" "key 116 key 122"
send Escape
finish 5
expect "status after Esc" "$status" 0
[ ! -s "$work/ballsim-probe.err" ] || fail "the probe wrote to standard error: $(cat "$work/ballsim-probe.err")"

# --- the 640 x 350 page is shown at 4:3; the speaker's click on SDL's file driver
seen=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start ballsim-probe "$probe" 350
window_size
expect "window of the 640 x 350 page" "$win_w x $win_h" "1280 x 960"
xdotool mousemove --window "$wid" 640 480
send s h m
xdotool mousemove_relative -- 40 48
sleep 0.1
send m
news ballsim-probe
expect "pointer and motion on the 640 x 350 page" "$new" \
    "mouse -1 3 key 115 state 320 175 0 key 104 key 109 motion 0 0 key 109 motion 20 35"
[ -e "$work/sound.raw" ] && fail "the sound device was opened before the first sound"
send t
sleep 0.3
send Escape
finish 5
expect "status after Esc" "$status" 0
[ -s "$work/sound.raw" ] || fail "the click wrote no sound"
# 16-bit mono samples at 48 kHz: 500 Hz is 48 samples high, 48 low, for about 5 ms.
read -r loud flips odd < <(square_wave "$work/sound.raw")
[ "$loud" -ge 240 ] && [ "$loud" -le 1440 ] || fail "the 5 ms click gave $loud samples of sound, not 240 or somewhat more"
[ "$flips" -ge 4 ] && [ "$odd" = 0 ] ||
    fail "the click is not a 500 Hz square wave: $flips changes of sign, $odd half periods not 48 samples"
echo "window backend: keys, typematic, buffer, pointer, motion and click are right"

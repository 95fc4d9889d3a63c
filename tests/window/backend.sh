#!/usr/bin/env bash
# The window backend's keyboard, mouse and speaker, seen through ballsim-probe, a window
# that prints every key code it reads and the mouse driver's replies it asks for. What the
# probe printed is read once it has printed the code of a u typed after everything else;
# keys are typed with tap, all in while the probe is held, so that none repeats for being
# held over a poll, and keys that depend on the polls are typed while paused and let
# through a step at a time.
# Usage: backend.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: backend.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need od awk xev
probe=$bin/ballsim-probe
out=$work/ballsim-probe.out

# news: sets new to the lines the probe printed since the last call, joined by spaces.
marks=0 seen=0
marked() { [ "$(grep -c '^key 117$' "$out")" -ge "$marks" ]; }
news() {
    tap u
    marks=$((marks + 1))
    eventually marked || fatal "the probe did not print the code of the u typed to it: $(tail -n 3 "$out" | tr '\n' ' ')"
    local all
    all=$(wc -l <"$out")
    new=$(tail -n +$((seen + 1)) "$out" | head -n $((all - 1 - seen)) | tr '\n' ' ')
    new=${new% }
    seen=$all
}
# printed COUNT: the probe has printed COUNT lines since the last news.
printed() { [ "$(wc -l <"$out")" -ge $((seen + $1)) ]; }

expect() { # expect WHAT ACTUAL EXPECTED
    [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"
}
codes() { local c; for c in "$@"; do printf 'key %d ' "$c"; done | sed 's/ $//'; }

# The driver counts every motion of the pointer, fractions carried over, also the jumps of
# xdotool's moves; each window opens with the pointer where it will first be moved to, the
# centre of the screen and of the window on it, so that the counts start from none.
# --- keyboard and mouse on the 640 x 480 page, with ALSA and no sound card to play on
xdotool mousemove 640 512
SDL_AUDIODRIVER=alsa ALSA_CARD=ballsim-none start ballsim-probe "$probe"
news
expect "mouse reset (AX, buttons)" "$new" "mouse -1 3"

# The pointer in page pixels (the window shows the page at twice its size), the buttons
# as bits 0 left, 1 right, 2 middle, read live: the button goes up once the reply is in.
# Read before any fullscreen key: without a window manager (as here) a fullscreen request
# leaves SDL's idea of the window's place wrong.
for case in "200 100 0:100 50 0" "1279 959 1:639 479 1" "2 3 3:1 1 2" "640 480 2:320 240 4"; do
    read -r x y button <<<"${case%%:*}"
    xdotool mousemove --window "$wid" "$x" "$y"
    [ "$button" != 0 ] && xdotool mousedown "$button"
    tap s
    news
    [ "$button" != 0 ] && xdotool mouseup "$button"
    expect "pointer at window ($x, $y), button $button" "$new" "key 115 state ${case#*:}"
done

# Each key on its own: characters as themselves, other keys as 0 and the scan code;
# F11, Alt+Enter, F2 (with Ctrl too) and the viewer's keys belong to the window and bring
# nothing; F1 twice (it pauses while shown) and F2 twice leave their overlays hidden again,
# Pause twice goes on. Home and End are the timeline's while it is up, as it is while
# paused until Ctrl+J, first here, hides it.
# KEYS (xdotool's names) : CODES
table=(
    "ctrl+j:" "Up:0 72" "Down:0 80" "Left:0 75" "Right:0 77" "Home:0 71" "End:0 79" "Prior:0 73" "Next:0 81"
    "Insert:0 82" "Delete:0 83" "F10:0 68" "F12:0 134" "KP_Home:0 71" "KP_Down:0 80"
    "a:97" "shift+a:65" "space:32" "Return:13" "KP_Enter:13" "BackSpace:8" "Tab:9" "ctrl+c:3"
    "F11:" "alt+Return:" "F1 F1:" "F2:" "ctrl+F2:" "ctrl+F12:" "ctrl+F11:" "ctrl+0:" "Pause Pause:"
    "ctrl+Right:" "z:122"
)
for row in "${table[@]}"; do
    read -ra keys <<<"${row%%:*}"
    read -ra want <<<"${row#*:}"
    tap "${keys[@]}"
    news
    expect "key ${keys[*]}" "$new" "$(codes "${want[@]}")"
done

# Keys typed while paused wait, and join the buffer when the held poll is let through: a
# first step answers that poll without them, a second step reads one of them, and going
# on brings the rest.
pause
xdotool key b c
step 2
eventually printed 1 || fatal "the second step after b and c were typed while paused read nothing"
resume
news
expect "keys typed while paused, two steps and on" "$new" "key 98 key 99"

# A key held down repeats once per poll that finds none of its codes waiting, and stops
# when it is let go: held over five steps it joins at the first, is read at the second and
# repeats at the three after; let go, two steps more bring nothing.
pause
xdotool keydown x
step 5
xdotool keyup x
step 2
resume
news
expect "x held over five steps" "$new" "$(codes 120 120 120 120)"

# While nothing polls, a held key gives its one code, whatever the desktop repeats: the
# presses again of a key that is down are repeats, and it is held until the window has been
# sent a press more than the three typed, one of the X server's own repeats; the outcome is
# the same however long.
pause
watch_keys
xdotool keydown x keydown x
hold x wait_presses 4 "x held down while paused"
resume
news
expect "x held while not polled" "$new" "key 120"

# The buffer keeps 16 codes: a key of two codes that does not fit is dropped whole, a
# later key of one code still goes in, and one more is dropped. The u of news goes in
# once the probe has read them all.
pause
xdotool key --delay 0 a b c d e f g i j k l n o p q Up r y
resume
eventually printed 16 || fatal "the probe read $(($(wc -l <"$out") - seen)) of the keys typed while paused"
news
expect "keys typed into a full buffer" "$new" "$(codes 97 98 99 100 101 102 103 105 106 107 108 110 111 112 113 114)"

# Hidden, the pointer is held: motion counts one per page pixel across and two down,
# keeps counting past the window's edge, and loses no fraction of a count.
tap h m
news
wait_grabbed "once the pointer is hidden"
for case in "40 0:20 0" "-10 40:-5 40" "1:0 0" "1:1 0" "1 1:0 1" "1:1 0" "3000 0:1500 0" "0 -3000:0 -3000"; do
    read -r dx dy <<<"${case%%:*}"
    xdotool mousemove_relative -- "$dx" "${dy:-0}"
    tap m
    news
    expect "motion after moving ($dx, ${dy:-0}) window pixels" "$new" "key 109 motion ${case#*:}"
done

# Without a sound card a click is silence, the program goes on, and the sound library's
# complaints stay off standard error.
tap t z
news
expect "click without a sound card" "$new" "key 116 key 122"
xdotool key Escape
wait_end
expect "status after Esc" "$status" 0
[ ! -s "$work/ballsim-probe.err" ] || fail "the probe wrote to standard error: $(cat "$work/ballsim-probe.err")"

# --- the 640 x 350 page is shown at 4:3; the speaker's click on SDL's file driver
marks=0 seen=0
xdotool mousemove 640 512
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start ballsim-probe "$probe" 350
window_size
expect "window of the 640 x 350 page" "$win_w x $win_h" "1280 x 960"
xdotool mousemove --window "$wid" 640 480
tap s h m
news
expect "pointer on the 640 x 350 page" "$new" "mouse -1 3 key 115 state 320 175 0 key 104 key 109 motion 0 0"
wait_grabbed "once the pointer is hidden on the 640 x 350 page"
xdotool mousemove_relative -- 40 48
tap m
news
expect "motion on the 640 x 350 page" "$new" "key 109 motion 20 35"
[ -e "$work/sound.raw" ] && fail "the sound device was opened before the first sound"

# 16-bit mono samples at 48 kHz: 500 Hz is 48 samples high, 48 low, for 5 ms at least, and
# for no longer than the probe took from the key to its line (printed after the tone).
loud_samples() { od -An -v -td2 -w2 "$work/sound.raw" 2>/dev/null | awk '$1 != 0 { n++ } END { print n + 0 }'; }
clicked() { [ "$(loud_samples)" -ge 240 ]; }
t0=$(date +%s%N)
tap t
news
took_ms=$((($(date +%s%N) - t0) / 1000000))
expect "the click's key" "$new" "key 116"
eventually clicked || fail "the click wrote no sound of 5 ms within $limit s"
xdotool key Escape
wait_end
expect "status after Esc" "$status" 0
read -r loud flips odd < <(square_wave "$work/sound.raw")
[ "$loud" -ge 240 ] && [ "$loud" -le $((48 * took_ms + 48)) ] ||
    fail "the 5 ms click gave $loud samples of sound, not 240 to the $((48 * took_ms + 48)) of the $took_ms ms it took"
[ "$flips" -ge 4 ] && [ "$odd" = 0 ] ||
    fail "the click is not a 500 Hz square wave: $flips changes of sign, $odd half periods not 48 samples"
finish "window backend: keys, typematic, buffer, pointer, motion and click are right"

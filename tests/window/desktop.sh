#!/usr/bin/env bash
# What the desktop does to a window, on each present path: a request for a huge size, or
# a volley of them, is set back to the display and costs no memory, a window destroyed
# from outside is a close (status 0, at most one line on standard error), fullscreen
# toggles faster than the display leave Esc its place, and a display that goes away ends
# the program with one line and a status that is not 0.
set -u
bin=${1:?usage: desktop.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
program=$bin/duo2d

now_ms() { echo $(($(date +%s%N) / 1000000)); }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$prog_pid/status"; }
# allowed_mb: how much the peak may grow. The sanitizer's runtime holds freed memory back
# (its quarantine, 256 MB at most, and the shadow of it), and the texture path's GL frees
# and allocates its buffers as the window's size goes and comes back; a buffer sized by a
# huge request takes 700 MB and more, which is caught either way.
allowed_mb() {
    if grep -q libasan "/proc/$prog_pid/maps"; then echo 400; else echo 100; fi
}

# at_most_one_line FILE WHAT
at_most_one_line() {
    [ "$(wc -l <"$1")" -le 1 ] || fail "$2: more than one line on standard error: $(cat "$1")"
}

start_x
for path in surface texture; do
    present "$path"

    # 32767 x 32767 asked for: the window stays within the 1280 x 1024 screen and the
    # program's memory where it was (the fault took 609 MB at 8000 x 8000).
    start duo2d "$program"
    sleep 0.5
    before=$(peak_kb)
    xdotool windowsize "$wid" 32767 32767 || fail "cannot ask for the size"
    sleep 1
    kill -0 "$prog_pid" 2>/dev/null || fail "$path: duo2d ended after a request for 32767 x 32767"
    window_size
    [ "$win_w" -le 1280 ] && [ "$win_h" -le 1024 ] || fail "$path: the window was left at $win_w x $win_h"
    grown=$((($(peak_kb) - before) / 1024))
    [ "$grown" -le "$(allowed_mb)" ] || fail "$path: the request for 32767 x 32767 took $grown MB more memory"
    # A volley of huge requests, each before the last is set back: with the window at one of
    # them while a picture is drawn, GL (on the texture path) sized its buffer by it and died
    # in the X library, now and then.
    volley=()
    for _ in $(seq 200); do
        volley+=(windowsize "$wid" 32767 32767 sleep 0.005 windowsize "$wid" 20000 9000 sleep 0.005)
    done
    xdotool "${volley[@]}" 2>/dev/null
    sleep 0.5
    kill -0 "$prog_pid" 2>/dev/null || fail "$path: duo2d ended in a volley of huge requests: $(cat "$work/duo2d.err")"
    window_size
    [ "$win_w" -le 1280 ] && [ "$win_h" -le 1024 ] || fail "$path: after the volley the window was left at $win_w x $win_h"
    grown=$((($(peak_kb) - before) / 1024))
    [ "$grown" -le "$(allowed_mb)" ] || fail "$path: the volley of huge requests took $grown MB more memory"
    xdotool key Escape
    finish 5
    [ "$status" = 0 ] || fail "$path: Esc after the huge request should end with status 0, ended with $status"
    at_most_one_line "$work/duo2d.err" "$path: huge request"
    echo "$path: 32767 x 32767 and a volley of huge sizes set back to $win_w x $win_h, $grown MB more at the peak"

    # Destroyed, not asked to close.
    start duo2d "$program"
    sleep 0.5
    xdotool windowclose "$wid" || fail "cannot destroy the window"
    finish 5
    [ "$status" = 0 ] || fail "$path: a destroyed window should end duo2d with status 0, it ended with $status"
    at_most_one_line "$work/duo2d.err" "$path: destroyed window"

    # 100 quick Alt+Enter, then Esc: the toggles come faster than the display follows them.
    start duo2d "$program"
    sleep 0.5
    xdotool key --delay 5 $(for _ in $(seq 100); do echo alt+Return; done) || fail "cannot press Alt+Enter"
    t0=$(now_ms)
    xdotool key Escape
    while kill -0 "$prog_pid" 2>/dev/null && [ $(($(now_ms) - t0)) -lt 5000 ]; do sleep 0.01; done
    took=$(($(now_ms) - t0))
    finish 1
    [ "$status" = 0 ] || fail "$path: Esc after the toggles should end with status 0, ended with $status"
    [ "$took" -le 1000 ] || fail "$path: Esc after 100 Alt+Enter took $took ms to end duo2d"
    echo "$path: Esc after 100 Alt+Enter ended duo2d in $took ms"

    # The X server goes away under the program.
    start duo2d "$program"
    sleep 0.5
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    finish 5
    [ "$status" != 0 ] || fail "$path: a lost display should not end with status 0"
    [ "$(wc -l <"$work/duo2d.err")" = 1 ] ||
        fail "$path: a lost display should say so in one line, said: $(cat "$work/duo2d.err")"
    echo "$path: lost display, status $status: $(cat "$work/duo2d.err")"
    start_x
done
echo "duo2d: huge sizes, a destroyed window, piled-up fullscreen toggles and a lost display are handled"

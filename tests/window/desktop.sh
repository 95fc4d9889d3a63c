#!/usr/bin/env bash
# What the desktop does to a window, on the present path of BALLSIM_PRESENT: a request for
# a huge size, or a volley of them, is set back to the display and costs no memory, a
# window destroyed from outside is a close (status 0, at most one line on standard error),
# fullscreen toggles that come in faster than the display are applied as one and leave
# Esc its place, Ctrl+F11 is no fullscreen key, and a display that goes away ends the
# program with one line and a status that is not 0. Usage: desktop.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: desktop.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need xev xkill
duo2d=$bin/duo2d

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$prog_pid/status"; }
# allowed_mb: how much the peak may grow. The sanitizer's runtime holds freed memory back
# (its quarantine, 256 MB at most, and the shadow of it), and the texture path's GL frees
# and allocates its buffers as the window's size goes and comes back; a buffer sized by a
# huge request takes 700 MB and more, which is caught either way.
allowed_mb() {
    if grep -q libasan "/proc/$prog_pid/maps"; then echo 400; else echo 100; fi
}
# within_screen WHAT: the window is no larger than the 1280 x 1024 screen.
within_screen() {
    window_size
    [ "$win_w" -le 1280 ] && [ "$win_h" -le 1024 ] || fail "$path: $1: the window was left at $win_w x $win_h"
}
at_most_one_line() { # at_most_one_line FILE WHAT
    [ "$(wc -l <"$1")" -le 1 ] || fail "$2: more than one line on standard error: $(cat "$1")"
}

# --- 32767 x 32767 asked for: the window stays within the screen and the program's memory
# where it was (the fault took 609 MB at 8000 x 8000). Once the window has taken the keys
# of a barrier typed after the request, it has seen the request too.
start duo2d "$duo2d"
before=$(peak_kb)
xdotool windowsize "$wid" 32767 32767 || fatal "cannot ask for the size"
barrier
within_screen "a request for 32767 x 32767"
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
barrier
within_screen "a volley of huge requests"
grown=$((($(peak_kb) - before) / 1024))
[ "$grown" -le "$(allowed_mb)" ] || fail "$path: the volley of huge requests took $grown MB more memory"
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "$path: Esc after the huge requests should end with status 0, ended with $status"
at_most_one_line "$work/duo2d.err" "$path: huge request"
echo "$path: 32767 x 32767 and a volley of huge sizes set back to $win_w x $win_h, $grown MB more at the peak"

# --- Destroyed, not asked to close.
start duo2d "$duo2d"
xdotool windowclose "$wid" || fatal "cannot destroy the window"
wait_end
[ "$status" = 0 ] || fail "$path: a destroyed window should end duo2d with status 0, it ended with $status"
at_most_one_line "$work/duo2d.err" "$path: destroyed window"

# --- Fullscreen. Without a window manager a fullscreen change is a request to the desktop,
# a message to the root window, which xev watches; a window moved to and fro marks what it
# has seen so far.
start duo2d "$duo2d"
: >"$work/xev.log"
xev -root -event substructure >>"$work/xev.log" 2>/dev/null &
xev_pid=$!
moves=0
moved() { # moved: the window moved again, and xev has logged a move since the last
    local logged
    logged=$(grep -c '^ConfigureNotify' "$work/xev.log")
    [ "$logged" -gt "$moves" ] && { moves=$logged; return 0; }
    xdotool windowmove "$wid" $((RANDOM % 2)) 0
    false
}
mark() { # mark: everything sent to the root window before is in xev's log
    moves=$(grep -c '^ConfigureNotify' "$work/xev.log")
    xdotool windowmove "$wid" 0 0
    eventually moved || fatal "xev saw no window move on the root window"
}
requests() { grep -c '^ClientMessage' "$work/xev.log"; }
mark
xdotool key alt+Return
barrier
mark
to_full=$(requests)
[ "$to_full" -ge 1 ] || fail "$path: Alt+Enter asked nothing of the desktop"
xdotool key F11
barrier
mark
to_window=$(($(requests) - to_full))
[ "$to_window" -ge 1 ] || fail "$path: F11 asked nothing of the desktop"
xdotool key ctrl+F11
wait_title " — x1/2"
xdotool key ctrl+0
wait_untitled " — x1/2"
mark
[ "$(requests)" = $((to_full + to_window)) ] || fail "$path: Ctrl+F11 asked the desktop for fullscreen"
# 100 quick Alt+Enter, then Pause to go on and Esc, all in at once: the state asked for
# last is the one the window has, and nothing is asked of the desktop (a change there and
# back at most, where the keys came in at two looks) instead of 100 changes, and Esc ends
# the program. They are typed while the program is stopped, to come in at its next look
# at the events; it is stopped paused, with nothing to draw, as it holds the X server
# while it draws (and a stop there would hold every other client).
so_far=$(requests)
toggles=()
for _ in $(seq 100); do toggles+=(alt+Return); done
pause
kill -STOP "$prog_pid"
xdotool key --delay 0 "${toggles[@]}" Pause Escape
kill -CONT "$prog_pid"
wait_end
[ "$status" = 0 ] || fail "$path: Esc after the toggles should end with status 0, ended with $status"
gone() { grep -q '^DestroyNotify' "$work/xev.log"; }
eventually gone || fail "xev did not see the window go"
piled=$(($(requests) - so_far))
echo "$path: fullscreen and back are $to_full and $to_window requests to the desktop; 100 toggles and Esc typed at once made $piled"
[ "$piled" -le $((to_full + to_window)) ] ||
    fail "$path: 100 toggles typed at once made $piled requests to the desktop, more than a change there and back"
kill "$xev_pid" 2>/dev/null
wait "$xev_pid" 2>/dev/null
xev_pid=

# --- The display goes away under the program: the X server closes its connection, as
# it does when it ends, without ending the server xvfb-run looks after.
start duo2d "$duo2d"
xkill -id "$wid" >/dev/null || fatal "xkill cannot close the connection of the window's client"
wait_end
[ "$status" != 0 ] || fail "$path: a lost display should not end with status 0"
[ "$(wc -l <"$work/duo2d.err")" = 1 ] ||
    fail "$path: a lost display should say so in one line, said: $(cat "$work/duo2d.err")"
echo "$path: lost display, status $status: $(cat "$work/duo2d.err")"
finish "duo2d on the $path path: huge sizes, a destroyed window, piled-up fullscreen toggles and a lost display are handled"

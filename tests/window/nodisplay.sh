#!/usr/bin/env bash
# Without any display (no X server, no Wayland socket) a windowed program cannot open its
# screen: it ends at its first drawing call with the graphics error on standard output
# and status 255, and says why in one line on standard error, with nothing of the
# libraries' own there: not even the Wayland library's warning about a missing runtime folder.
# The launcher says the same line, prints nothing else and ends with status 1 at once: a
# driver that shows nothing would keep it waiting for ever, which the deadline catches.
set -u
bin=${1:?usage: nodisplay.sh BIN_DIR}
. "$(dirname "$0")/../checks.sh"
for program in duo2d ballsim; do
    [ -x "$bin/$program" ] || fatal "$bin/$program is not built"
done

# An empty runtime directory, so that no Wayland compositor's socket is found either.
mkdir -m 700 "$work/runtime"
# A display number that no X server holds, nor takes while this test runs: where there is
# neither a lock file nor a socket of the number, the test makes the lock itself, as a server
# does, so that a server started on that number (and xvfb-run -a, which looks for locks)
# passes it by. Servers started with -displayfd, as the window tests' are, take the lowest
# free number, far below these.
free=$((5000 + $$ % 1000))
lock() { (set -o noclobber; printf '%10d\n' $$ >"/tmp/.X$1-lock") 2>/dev/null; }
while :; do
    if lock "$free"; then
        [ -e "/tmp/.X11-unix/X$free" ] || break
        rm -f "/tmp/.X$free-lock"
    fi
    free=$((free + 1))
done
trap 'rm -f "/tmp/.X$free-lock"; rm -rf "$work"' EXIT

printf "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n" >"$work/duo2d.expected"
: >"$work/ballsim.expected"
deadline=10 # seconds: far more than either needs, however busy the machine
while IFS='|' read -r what settings; do
    for entry in duo2d:255 ballsim:1; do
        program=${entry%:*} expected=${entry#*:}
        # shellcheck disable=SC2086 # the settings are words for env
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR $settings \
            timeout "$deadline" "$bin/$program" >"$work/out" 2>"$work/err"
        status=$?
        [ "$status" = 124 ] && { fail "$what: $program was still running after $deadline s"; continue; }
        [ "$status" = "$expected" ] ||
            { fail "$what: $program should end with status $expected, ended with $status: $(cat "$work/err")"; continue; }
        cmp -s "$work/out" "$work/$program.expected" ||
            fail "$what: $program wrote another standard output: $(od -c "$work/out")"
        [ "$(wc -l <"$work/err")" = 1 ] &&
            grep -qx "$program: no display: .*[^ ]; run it from a desktop session or set DISPLAY" "$work/err" ||
            fail "$what: $program's standard error should be one line saying why, was: $(cat "$work/err")"
    done
done <<EOF
no display, an empty runtime folder|XDG_RUNTIME_DIR=$work/runtime
no display, no runtime folder|
a display that no server holds|DISPLAY=:$free XDG_RUNTIME_DIR=$work/runtime
EOF
finish "duo2d and the launcher without a display: one line saying why, status 255 and 1: $(cat "$work/err")"

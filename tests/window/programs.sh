#!/usr/bin/env bash
# The viewer's keys in each of the six programs' windows on a virtual X server, each
# started on a replayed session of a known clock reading and held at its end: Pause holds
# the picture, Ctrl+Right lets exactly one frame through, Ctrl+F5 saves the page on view,
# the recorder's bytes, at its own size, F1's list goes over the picture and Esc takes it
# away without ending the program, and in table3d Ctrl+F10 lets the captured mouse go
# until a click takes it again. Usage: programs.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: programs.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"
time=5
start_frame=30

green() { # green PAGE OUT: table3d's page with all but the table outline blacked out
    convert "$1" -fill black +opaque '#00AA00' "$2"
}
# mouse_lines SESSION: the motion the session holds, its --mouse lines joined by spaces.
mouse_lines() { grep -- '^--mouse ' "$1" | tr '\n' ' '; }
# held_session NAME: Ctrl+F6's session of the run so far, moved to $work/NAME.session; the
# folder holds none, so it is always the first.
held_session() {
    xdotool key ctrl+F6
    wait_file "$program-0001.session"
    mv "$program-0001.session" "$work/$1.session"
}
# turned NAME: 100 window pixels of motion to the right, two steps for it to join and be
# drawn, the session and the page of the frame reached, both named NAME.
turned() {
    xdotool mousemove_relative -- 100 0
    step 2
    held_session "$1"
    recorded "$work/$1.png" "@$work/$1.session" --polls "$n"
    showing "$work/$1.png" "the recorder's frame $n of its session"
    green "$work/$1.png" "$work/$1-green.png"
}

for program in duo2d swarm2d duo3d swarm3d crowd3d table3d; do
    height=480
    [ "$program" = table3d ] && height=350
    mkdir -p "$work/$program"
    cd "$work/$program" || fatal "no folder for $program"
    replay "$program" "$time" "$start_frame"

    if [ "$program" = table3d ]; then
        # Captured at the start: motion counts and turns the camera; let go with Ctrl+F10,
        # it is the desktop's and counts nothing; a click in the window takes it again.
        recorded "$work/t0.png" table3d --time "$time" --polls "$n"
        green "$work/t0.png" "$work/t0-green.png"
        wait_grabbed "at the start"
        turned t1
        [ -n "$(mouse_lines "$work/t1.session")" ] || fail "table3d: the captured mouse's motion is not in the session"
        same "$work/t0-green.png" "$work/t1-green.png" && fail "table3d: the captured mouse did not turn the camera"
        xdotool key ctrl+F10
        wait_released "after Ctrl+F10"
        turned t2
        [ "$(mouse_lines "$work/t2.session")" = "$(mouse_lines "$work/t1.session")" ] ||
            fail "table3d: after Ctrl+F10 the mouse still counts: $(mouse_lines "$work/t2.session")"
        # Paused, a click is the viewer's and leaves the mouse let go; running, it takes it.
        xdotool mousemove --window "$wid" 640 480 click 1
        barrier
        released || fail "table3d: a click while paused took the mouse"
        resume
        xdotool click 1
        wait_grabbed "after a click in the window"
        pause
        turned t3
        [ "$(mouse_lines "$work/t3.session")" != "$(mouse_lines "$work/t2.session")" ] ||
            fail "table3d: after a click in the window the mouse does not count"
        same "$work/t2-green.png" "$work/t3-green.png" && fail "table3d: after a click in the window the mouse does not turn the camera"
        options=("@$work/t3.session")
    else
        options=("$program" --time "$time")
    fi

    # Held: the same picture and frame once the window, held, has taken other keys.
    shot "$work/a.png"
    held=$n
    barrier
    shot "$work/b.png"
    same "$work/a.png" "$work/b.png" || fail "$program: the picture changed while paused"
    [ "$(frame)" = "$held" ] || fail "$program: the frame went on from $held to $(frame) while paused"

    step
    barrier
    [ "$(frame)" = "$n" ] || fail "$program: Ctrl+Right went from frame $held to $(frame)"
    recorded "$work/recorded.png" "${options[@]}" --polls "$n"
    showing "$work/recorded.png" "the recorder's frame $n after Ctrl+Right"
    cp "$work/showing.png" "$work/c.png"

    xdotool key ctrl+F5
    wait_file "$program-0001.png"
    [ "$(identify -format '%w x %h' "$program-0001.png")" = "640 x $height" ] ||
        fail "$program: the screenshot is $(identify -format '%w x %h' "$program-0001.png"), not the page's 640 x $height"
    cmp -s "$program-0001.png" "$work/recorded.png" || fail "$program: the screenshot at frame $n is not the recorder's picture of it"

    xdotool key F1
    eventually looks_unlike "$work/c.png" || fail "$program: F1 showed nothing"
    xdotool key Escape
    eventually looks_like "$work/c.png" || fail "$program: Esc did not take F1's list away"
    barrier
    [ "$(frame)" = "$n" ] && ! ended || fail "$program: F1 and Esc moved it on from frame $n or ended it: '$(title)'"

    xdotool key Pause Escape
    wait_end
    [ "$status" = 0 ] || fail "$program: Esc should end it with status 0, it ended with $status"
    echo "$program: pause, step, screenshot and list are right"
done
finish "the viewer keys work in all six programs"

#!/usr/bin/env bash
# The viewer's keys in each of the six programs' windows on a virtual X server: Pause holds
# the picture, Ctrl+Right lets one frame through, Ctrl+F5 saves the page on view at its own
# size, F1's list goes over the picture and Esc takes it away without ending the program,
# and in table3d Ctrl+F10 lets the captured mouse go until a click takes it again.
set -u
bin=${1:?usage: programs.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need import convert compare identify

green() { # green SHOT OUT: table3d's page with all but the table outline blacked out
    page "$1" "$work/page.png" 640 350
    convert "$work/page.png" -fill black +opaque '#00AA00' "$2"
}
turn() { # turn: 100 pixels of motion to the right, in steps
    for _ in 1 2 3 4 5; do
        xdotool mousemove_relative -- 20 0
        sleep 0.05
    done
    sleep 0.3
}

start_x
for program in duo2d swarm2d duo3d swarm3d crowd3d table3d; do
    height=480
    [ "$program" = table3d ] && height=350
    mkdir -p "$work/$program"
    cd "$work/$program" || fail "no folder for $program"
    start "$program" "$bin/$program"
    sleep 0.5

    if [ "$program" = table3d ]; then
        # captured at the start: motion turns the camera; let go, it does not; a click takes it again
        shot "$work/t0.png"; green "$work/t0.png" "$work/g0.png"
        turn
        shot "$work/t1.png"; green "$work/t1.png" "$work/g1.png"
        same "$work/g0.png" "$work/g1.png" && fail "table3d: the captured mouse did not turn the camera"
        xdotool key ctrl+F10
        sleep 0.3
        turn
        shot "$work/t2.png"; green "$work/t2.png" "$work/g2.png"
        same "$work/g1.png" "$work/g2.png" || fail "table3d: after Ctrl+F10 the mouse still turns the camera"
        xdotool mousemove --window "$wid" 640 480 click 1
        sleep 0.3
        shot "$work/t3.png"; green "$work/t3.png" "$work/g3.png"
        turn
        shot "$work/t4.png"; green "$work/t4.png" "$work/g4.png"
        same "$work/g3.png" "$work/g4.png" && fail "table3d: after a click in the window the mouse does not turn the camera"
    fi

    xdotool key Pause
    wait_title paused 2
    shot "$work/a.png"
    sleep 0.5
    shot "$work/b.png"
    same "$work/a.png" "$work/b.png" || fail "$program: the picture changed while paused"
    n=$(frame)
    xdotool key ctrl+Right
    wait_title "frame $((n + 1)) " 2
    sleep 0.3
    [ "$(frame)" = $((n + 1)) ] || fail "$program: Ctrl+Right went from frame $n to $(frame)"

    xdotool key ctrl+F5
    wait_title "saved $program-0001.png" 2
    shot "$work/c.png"
    page "$work/c.png" "$work/c-page.png" 640 "$height"
    [ "$(identify -format '%w x %h' "$program-0001.png")" = "640 x $height" ] ||
        fail "$program: the screenshot is $(identify -format '%w x %h' "$program-0001.png"), not the page's 640 x $height"
    same "$work/c-page.png" "$program-0001.png" || fail "$program: the screenshot is not the page on view"

    xdotool key F1
    sleep 0.4
    shot "$work/d.png"
    same "$work/c.png" "$work/d.png" && fail "$program: F1 showed nothing"
    xdotool key Escape
    sleep 0.4
    shot "$work/e.png"
    same "$work/c.png" "$work/e.png" || fail "$program: Esc did not take F1's list away"
    [ "$(frame)" = $((n + 1)) ] || fail "$program: the frame moved on from $((n + 1)) with F1 and Esc"

    xdotool key Pause Escape
    finish 5
    [ "$status" = 0 ] || fail "$program: Esc should end it with status 0, it ended with $status"
    echo "$program: pause, step, screenshot and list are right"
done
echo "the viewer keys work in all six programs"

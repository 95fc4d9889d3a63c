#!/usr/bin/env bash
# table3d in a real window on a virtual X server: the 640 x 350 page shown at 4:3 with the
# recorder's table outline for the scene of its start second, the mouse turning the camera,
# the space bar held down charging the power bar one step per 80 ms and firing the cue ball
# into another ball, the impact clicks on SDL's file driver, and Esc ending with status 0.
set -u
bin=${1:?usage: table3d.sh BIN_DIR}
. "$(dirname "$0")/lib.sh"
need import convert compare identify od awk
[ -x "$bin/ballsim-record" ] || fail "$bin/ballsim-record is not built"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# only COLOUR SHOT OUT: the page in the screenshot with every other colour blacked out.
only() {
    page "$2" "$work/page.png" 640 350
    convert "$work/page.png" -fill black +opaque "$1" "$3"
}

# differ A B: true unless compare finds the two identical (status 0; 1 is different, 2 an error).
differ() { ! compare -metric AE "$1" "$2" null: 2>/dev/null; }

# bar_end SHOT BEFORE: the last x of the power bar on row 10 of the page: green from x = 10
# on, which was not green in the screenshot BEFORE the key went down (the table outline
# may cross the row) but for pixels it had in common with it; -1 when there is no such bar.
bar_end() {
    page "$2" "$work/before.png" 640 350
    page "$1" "$work/page.png" 640 350
    { convert "$work/before.png" -crop 200x1+0+10 +repage txt:- | sed 's/^/0 /'
      convert "$work/page.png" -crop 200x1+0+10 +repage txt:- | sed 's/^/1 /'; } | awk '
        /#00AA00/ { split($2, xy, ","); x = xy[1] + 0; if ($1 == 0) old[x] = 1; else now[x] = 1 }
        END {
            end = -1
            for (x = 10; now[x]; ++x) if (!old[x]) end = x
            print end
        }'
}

# steps_by MS: the most steps of the bar there can be MS after the key went down: one at
# once, one more every 80 ms.
steps_by() { echo $(($1 / 80 + 1)); }

# The scene of seed S as table3d places it: the generator (s = s * 22695477 + 1, bits 16
# to 30), random(n) = rand * n / 32768, and per ball x, y, z from random(800) - 400,
# random(600) - 300 and random(200). Sets bx and by.
scene() {
    local s=$1 i r v
    bx=() by=()
    for ((i = 0; i < 27; ++i)); do
        s=$(((s * 22695477 + 1) & 0xFFFFFFFF))
        r=$(((s >> 16) & 32767))
        case $((i % 3)) in
        0) v=$((r * 800 / 32768 - 400)); bx+=("$v") ;;
        1) v=$((r * 600 / 32768 - 300)); by+=("$v") ;;
        esac
    done
}

# recorded_clicks ARGS...: the 500 Hz clicks of a recorded run of table3d.
recorded_clicks() { "$bin/ballsim-record" table3d "$@" --trace - | grep -c '^sound 500$'; }

# shot_clicks COUNTS STEPS: the clicks after the shot in a recorded run with the start
# second's seed in which the mouse turns the camera by COUNTS in frame 300, space is read
# in frame 302 and held for STEPS steps of the bar, and 600 frames follow.
shot_clicks() {
    local keys=() p
    for ((p = 302; p <= 302 + $2; ++p)); do keys+=(--key "$p:space"); done
    "$bin/ballsim-record" table3d --time "$seed" --mouse "300:$1:0" "${keys[@]}" --polls $((903 + $2)) --trace - |
        sed -n '/^getch 32$/,$p' | grep -c '^sound 500$'
}

# loud_samples: the samples of sound in the file written so far.
loud_samples() { od -An -v -td2 -w2 "$work/sound.raw" 2>/dev/null | awk '$1 != 0 { n++ } END { print n + 0 }'; }

# wait_for_click SECONDS: true once the sound file holds a click.
wait_for_click() {
    local i
    for ((i = 0; i < $1 * 5; ++i)); do
        [ "$(loud_samples)" -ge 240 ] && return 0
        sleep 0.2
    done
    return 1
}

# plan_for SEED: true when the scene of SEED can show a click: it has an impact of its
# own within 400 frames, or a straight shot at one of the nearest balls surely reaches it
# (every strength from shortest_shot to strongest_shot clicks in the recorder). Sets
# scene_clicks, and for a shot counts, steps, d, shortest_shot and strongest_shot.
plan_for() {
    seed=$1
    scene_clicks=$(recorded_clicks --time "$seed" --polls 400)
    counts=0 steps=12 shortest_shot=0 strongest_shot=999
    [ "$scene_clicks" -gt 0 ] && return 0
    scene "$seed"
    # The camera looks along its yaw, 0.005 radians per count, one count per two window
    # pixels across; friction leaves the cue ball about 37 units of travel per step.
    local plan= n
    while read -r d yaw; do
        counts=$(awk -v a="$yaw" 'BEGIN { printf "%d", (a > 0 ? a / 0.005 + 0.5 : a / 0.005 - 0.5) }')
        steps=$(((d + 100) / 37 + 1))
        [ "$steps" -ge 12 ] || steps=12
        shortest_shot=$((steps - 2)) strongest_shot=$((steps + 12)) plan=yes
        for ((n = shortest_shot; n <= strongest_shot; ++n)); do
            [ "$(shot_clicks "$counts" "$n")" -gt 0 ] || { plan=; break; }
        done
        [ -n "$plan" ] && break
    done < <(for j in 1 2 3 4 5 6 7 8; do
        awk -v dx=$((bx[j] - bx[0])) -v dy=$((by[j] - by[0])) 'BEGIN { printf "%d %.6f\n", sqrt(dx * dx + dy * dy), atan2(dy, dx) }'
    done | sort -n)
    [ -n "$plan" ]
}

start_x
# The start second seeds the scene; a few scenes have no impact and no shot that surely
# reaches a ball, so a start in such a second is ended and the program started again.
for try in 1 2 3 4 5; do
    before=$(date +%s)
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start table3d "$bin/table3d"
    after=$(date +%s)
    window_size
    [ "$win_w x $win_h" = "1280 x 960" ] ||
        fail "a 640 x 350 page shown at 4:3 on a 1280 x 1024 desktop should open at 1280 x 960, opened $win_w x $win_h"

    sleep 1
    import -window "$wid" "$work/a.png" || fail "no screenshot"
    page "$work/a.png" "$work/page.png" 640 350
    colours=$(convert "$work/page.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
    for c in $colours; do
        case $c in '#000000' | '#00AA00' | '#55FFFF' | '#FF5555' | '#FFFFFF') ;; *) fail "colour $c is none of table3d's" ;; esac
    done
    [[ "$colours" == *'#00AA00'* && "$colours" == *'#FFFFFF'* ]] || fail "no green outline or no white cue ball: $colours"

    # The seed is the start second: the table outline, seen from beside the cue ball, is the
    # recorder's for exactly one of the seconds the start can have fallen in.
    only '#00AA00' "$work/a.png" "$work/a-green.png"
    seed=
    for ((t = before - 1; t <= after + 1; ++t)); do
        "$bin/ballsim-record" table3d --time "$t" --polls 3 --png "$work/recorded.png" || fail "the recorder failed"
        convert "$work/recorded.png" -fill black +opaque '#00AA00' "$work/recorded-green.png"
        differ "$work/a-green.png" "$work/recorded-green.png" && continue
        [ -z "$seed" ] || fail "the table outline is the recorder's for both $seed and $t"
        seed=$t
    done
    [ -n "$seed" ] || fail "the table outline is the recorder's for none of the seconds $((before - 1)) to $((after + 1))"
    plan_for "$seed" && break
    echo "second $seed: no impact of its own and no sure straight shot; starting again"
    xdotool key Escape
    finish 5
    [ "$try" -lt 5 ] || fail "five start seconds in a row had no impact and no sure straight shot"
    sleep 1
done

# Without motion the camera stands still; motion to the right turns it.
sleep 0.5
import -window "$wid" "$work/b.png" || fail "no screenshot"
only '#00AA00' "$work/b.png" "$work/b-green.png"
differ "$work/a-green.png" "$work/b-green.png" && fail "the table outline moved without any mouse motion"
for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- 20 0
    sleep 0.05
done
sleep 0.3
import -window "$wid" "$work/c.png" || fail "no screenshot"
only '#00AA00' "$work/c.png" "$work/c-green.png"
differ "$work/b-green.png" "$work/c-green.png" || fail "100 pixels of mouse motion did not turn the camera"

# The click: a scene that has an impact of its own within 400 frames has had it before the
# shot; in any other scene the balls lie still and the shot goes at a ball it reaches.
if [ "$scene_clicks" -gt 0 ]; then
    wait_for_click 15 || fail "the scene of second $seed has $scene_clicks clicks in 400 frames, but no sound was written"
    how="the scene's own impacts"
    echo "second $seed: the scene clicks $scene_clicks times in its first 400 frames"
else
    xdotool mousemove_relative -- $((2 * (counts - 50))) 0
    sleep 0.3
    how="the shot"
    echo "second $seed: no impact of its own; the shot goes at a ball $d units away, turned by $counts counts, with $steps steps"
fi

# Space held down: a step at once and one per 80 ms (and the drawing), half a pixel of bar
# per step, on row 10 from x = 10 of the page on view; the cue ball leaves when the key
# is let go. A screenshot taken FROM to TO ms after the key went down shows at least a
# step per 120 ms (room for a loaded machine) and at most one per 80 ms.
bar_check() { # bar_check SHOT FROM TO: sets bar
    local low=$((($2 - 50) / 120 + 1)) high=$(steps_by $(($3 + 30)))
    [ "$low" -ge 0 ] || low=0
    bar=$(bar_end "$1" "$work/d.png")
    [ "$bar" -ge 10 ] || fail "$2 ms after space went down there should be a power bar on row 10 from x = 10, there is none"
    [ "$bar" -ge $((10 + low / 2)) ] && [ "$bar" -le $((10 + high / 2)) ] ||
        fail "$2 to $3 ms after space went down the bar should end at x = $((10 + low / 2)) to $((10 + high / 2)), it ends at $bar"
}
import -window "$wid" "$work/d.png" || fail "no screenshot"
only '#FFFFFF' "$work/d.png" "$work/d-white.png"
hold_ms=$((steps * 80 + 100))
xdotool keydown space
t0=$(now_ms)
sleep 0.9
t1=$(($(now_ms) - t0))
import -window "$wid" "$work/bar1.png" || fail "no screenshot"
t2=$(($(now_ms) - t0))
rest=$((hold_ms - t2 - 150))
[ "$rest" -gt 0 ] && sleep "$(awk -v ms="$rest" 'BEGIN { print ms / 1000 }')"
t3=$(($(now_ms) - t0))
import -window "$wid" "$work/bar2.png" || fail "no screenshot"
t4=$(($(now_ms) - t0))
xdotool keyup space
t5=$(($(now_ms) - t0))
bar_check "$work/bar1.png" "$t1" "$t2"
end1=$bar
bar_check "$work/bar2.png" "$t3" "$t4"
end2=$bar
# The step after the key went up, and one more for a repeat code still waiting, can add.
least=$((2 * (end2 - 10))) most=$(($(steps_by $((t5 + 30))) + 1))
echo "power bar: x = $end1 after $t1 to $t2 ms, x = $end2 after $t3 to $t4 ms:" \
    "$(awk -v n="$least" -v t="$t4" 'BEGIN { printf "%.1f", n * 1000 / t }') steps a second or more; shot of $least to $most steps"
[ "$least" -ge "$shortest_shot" ] && [ "$most" -le "$strongest_shot" ] ||
    fail "the shot had $least to $most steps, the recorder tried $shortest_shot to $strongest_shot for this scene"

sleep 0.5
import -window "$wid" "$work/e.png" || fail "no screenshot"
only '#FFFFFF' "$work/e.png" "$work/e-white.png"
differ "$work/d-white.png" "$work/e-white.png" || fail "the cue ball did not move after the shot"
[ "$scene_clicks" -gt 0 ] || wait_for_click 10 ||
    fail "the shot of $least to $most steps, which the recorder sees hit a ball in this scene, made no sound"

xdotool key Escape
finish 5
[ "$status" = 0 ] || fail "Esc should end table3d with status 0, it ended with $status"

# Every click a 500 Hz square wave from its first sample on: 48 samples high, 48 low at
# 48 kHz, for 5 ms and a little more: the shortest close to 5 ms, none much longer.
read -r clicks shortest longest bad < <(tones "$work/sound.raw")
echo "clicks from $how: $clicks in the file, $shortest to $longest samples each"
[ "$bad" = 0 ] || fail "the sound file holds $bad stretches that are not whole 500 Hz square waves"
[ "$clicks" -ge 1 ] || fail "the sound file holds no click"
[ "$shortest" -ge 240 ] || fail "a click lasted $shortest samples, less than 5 ms"
[ "$shortest" -le 480 ] || fail "the shortest click lasted $shortest samples, not about 5 ms"
[ "$longest" -le 1440 ] || fail "a click lasted $longest samples, not about 5 ms"
echo "table3d: window, outline, camera, power bar, shot, click and Esc are right"

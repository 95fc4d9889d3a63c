#!/usr/bin/env bash
# table3d in a real window on a virtual X server: the 640 x 350 page shown at 4:3, the
# scene seeded by the clock second it started in; then, from a replayed scene, a frame
# without motion leaving the camera still, mouse motion turning it, the space bar held
# over frames charging the power bar one step a poll and firing the cue ball into another
# ball, the impact's click on SDL's file driver, the whole run the recorder's picture for
# picture, and Esc ending with status 0. Usage: table3d.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: table3d.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need od awk
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"
program=table3d
mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the files"

# green SHOT OUT: the page in the screenshot with all but the table outline blacked out.
green() {
    page "$1" "$work/green-page.png" 640 350
    convert "$work/green-page.png" -fill black +opaque '#00AA00' "$2"
}

# bar_end PAGE BEFORE: the last x of the power bar on row 10 of the page: green from x = 10
# on, which was not green in the page BEFORE the key went down (the table outline may
# cross the row) but for pixels it had in common with it; -1 when there is no such bar.
bar_end() {
    { convert "$2" -crop 200x1+0+10 +repage txt:- | sed 's/^/0 /'
      convert "$1" -crop 200x1+0+10 +repage txt:- | sed 's/^/1 /'; } | awk '
        /#00AA00/ { split($2, xy, ","); x = xy[1] + 0; if ($1 == 0) old[x] = 1; else now[x] = 1 }
        END {
            end = -1
            for (x = 10; now[x]; ++x) if (!old[x]) end = x
            print end
        }'
}

# clicks ARGS...: the 500 Hz clicks of a recorded run of table3d.
clicks() { "$bin/ballsim-record" table3d "$@" --trace - | grep -c '^sound 500$'; }

# --- Started live: the seed is the clock second of the start, which its session keeps,
# and the window shows the recorder's page of that session.
before=$(date +%s)
start table3d "$bin/table3d"
after=$(date +%s)
window_size
[ "$win_w x $win_h" = "1280 x 960" ] ||
    fail "a 640 x 350 page shown at 4:3 on a 1280 x 1024 desktop should open at 1280 x 960, opened $win_w x $win_h"
pause
xdotool key ctrl+F6
wait_file table3d-0001.session
time=$(sed -n 's/^--time //p' table3d-0001.session)
[ -n "$time" ] && [ "$time" -ge "$before" ] && [ "$time" -le "$after" ] ||
    fail "the run started between the seconds $before and $after has the clock reading '$time'"
recorded "$work/live.png" @table3d-0001.session --polls "$n"
showing "$work/live.png" "the recorder's page of its session at frame $n"
colours=$(convert "$work/showing-page.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
for c in $colours; do
    case $c in '#000000' | '#00AA00' | '#55FFFF' | '#FF5555' | '#FFFFFF') ;; *) fail "colour $c is none of table3d's" ;; esac
done
[[ "$colours" == *'#00AA00'* && "$colours" == *'#FFFFFF'* ]] || fail "no green outline or no white cue ball: $colours"
# Esc while the shot charges is dropped, as every key but space is then. Typed while paused,
# a key joins the buffer two frames on: space held from frame n is read at n + 2 and the
# bar charges from there; Esc, pressed while paused at n + 3, lets the run go on, joins at
# n + 5, is read and dropped there, and the run pauses again at that frame, still running.
escape_while_charging() {
    step 3
    xdotool key Escape
    paused_at $((n + 2))
}
hold space escape_while_charging
step 2 # space let go (after the Esc): the shot is fired, and Esc ends the program
xdotool key Pause Escape
wait_end
[ "$status" = 0 ] || fail "Esc should end table3d with status 0, it ended with $status"

# --- The shot. The scene: the first seed whose balls have no impact of their own for
# long after frame P, with a straight shot from the cue ball at one of the nearest balls
# that the recorder sees hit. In the window, held at frame P, the motion typed joins at
# the step after the next and is logged for frame P + 3 (one count per two window pixels
# across); space pressed at P + 3 and held over K + 1 steps gives K codes, logged for
# P + 5 on: the first starts the charge, each of the others adds a step to it.
P=60

# The scene of seed S as table3d places it: the generator (s = s * 22695477 + 1, bits 16
# to 30), random(n) = rand * n / 32768, and per ball x, y, z from random(800) - 400,
# random(600) - 300 and random(200). Sets bx and by.
scene() {
    local s=$1 i r
    bx=() by=()
    for ((i = 0; i < 27; ++i)); do
        s=$(((s * 22695477 + 1) & 0xFFFFFFFF))
        r=$(((s >> 16) & 32767))
        case $((i % 3)) in
        0) bx+=($((r * 800 / 32768 - 400))) ;;
        1) by+=($((r * 600 / 32768 - 300))) ;;
        esac
    done
}
# aim COUNTS K: sets shot_options to the options of that shot in a run of the seed.
aim() {
    local p
    shot_options=(--time "$seed" --mouse "$((P + 3)):$1:0")
    for ((p = P + 5; p < P + 5 + $2; ++p)); do shot_options+=(--key "$p:32"); done
}
# The camera looks along its yaw, 0.005 radians per count; friction leaves the cue ball
# about 37 units of travel per step of the bar.
plan() {
    local yaw
    for seed in $(seq 2 100); do
        [ "$(clicks --time "$seed" --polls $((P + 1200)))" = 0 ] || continue
        scene "$seed"
        while read -r d yaw; do
            counts=$(awk -v a="$yaw" 'BEGIN { printf "%d", (a > 0 ? a / 0.005 + 0.5 : a / 0.005 - 0.5) }')
            steps=$(((d + 100) / 37 + 2))
            [ "$steps" -ge 12 ] || steps=12
            aim "$counts" "$steps"
            [ "$(clicks "${shot_options[@]}" --polls $((P + 600)))" -gt 0 ] && return 0
        done < <(for j in 1 2 3 4 5 6 7 8; do
            awk -v dx=$((bx[j] - bx[0])) -v dy=$((by[j] - by[0])) 'BEGIN { printf "%d %.6f\n", sqrt(dx * dx + dy * dy), atan2(dy, dx) }'
        done | sort -n)
    done
    return 1
}
plan || fatal "no scene of the seeds 2 to 100 has a straight shot that the recorder sees hit"
echo "seed $seed: the shot goes at a ball $d units away, turned by $counts counts, with $steps codes of space"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" replay table3d "$seed" "$P"
shot "$work/a.png"
green "$work/a.png" "$work/a-green.png"

# A frame without motion leaves the camera where it was.
step
recorded "$work/still.png" table3d --time "$seed" --polls "$n"
showing "$work/still.png" "the recorder's frame $n of seed $seed"
green "$work/showing.png" "$work/b-green.png"
same "$work/a-green.png" "$work/b-green.png" || fail "the table outline moved without any mouse motion"

# Motion to the right turns it.
wait_grabbed "held at frame $n"
xdotool mousemove_relative -- $((2 * counts)) 0
step 2
aim "$counts" 0
recorded "$work/turned.png" table3d "${shot_options[@]}" --polls "$n"
showing "$work/turned.png" "the recorder's frame $n with the camera turned by $counts counts"
green "$work/showing.png" "$work/c-green.png"
same "$work/b-green.png" "$work/c-green.png" && fail "$((2 * counts)) pixels of mouse motion did not turn the camera"
cp "$work/turned.png" "$work/before-bar.png"

# Space held down: one code a poll, each a step of the bar, half a pixel on row 10 from
# x = 10 of the page; let go, the cue ball leaves at the next poll.
hold space step $((steps + 1))
aim "$counts" "$steps"
recorded "$work/charged.png" table3d "${shot_options[@]}" --polls "$n"
showing "$work/charged.png" "the recorder's frame $n with $steps codes of space"
bar=$(bar_end "$work/showing-page.png" "$work/before-bar.png")
[ "$bar" -ge $((10 + (steps - 2) / 2)) ] && [ "$bar" -le $((10 + steps / 2)) ] ||
    fail "after $steps codes of space, $((steps - 1)) steps of the bar, it should end near x = $((10 + (steps - 1) / 2)), it ends at $bar"
step 2

# Going on, the cue ball hits the other ball: the click is in the sound file, and the run
# is the recorder's, picture for picture.
loud_samples() { od -An -v -td2 -w2 "$work/sound.raw" 2>/dev/null | awk '$1 != 0 { n++ } END { print n + 0 }'; }
clicked() { [ "$(loud_samples)" -ge 240 ]; }
resume
eventually clicked || fail "the shot, which the recorder sees hit a ball, made no sound within $limit s"
pause
xdotool key ctrl+F6
wait_file table3d-0002.session
[ "$(grep -c '^--key' table3d-0002.session)" = "$steps" ] && grep -qx -- "--mouse $((P + 3)):$counts:0" table3d-0002.session ||
    fail "the session of the shot holds other input than planned: $(grep '^--[km]' table3d-0002.session | tr '\n' ' ')"
recorded "$work/after.png" @table3d-0002.session --polls "$n"
showing "$work/after.png" "the recorder's frame $n of the run's session"
convert "$work/still.png" -fill black +opaque '#FFFFFF' "$work/still-white.png"
convert "$work/after.png" -fill black +opaque '#FFFFFF' "$work/after-white.png"
same "$work/still-white.png" "$work/after-white.png" && fail "the cue ball did not move after the shot"
xdotool key Pause Escape
wait_end
[ "$status" = 0 ] || fail "Esc should end table3d with status 0, it ended with $status"

# Every click a 500 Hz square wave from its first sample on: 48 samples high, 48 low at
# 48 kHz, for 5 ms at least (how much longer is the machine's: the window times a tone
# from sound to nosound by the clock).
read -r count shortest longest bad < <(tones "$work/sound.raw")
echo "clicks of the shot: $count in the file, $shortest to $longest samples each"
[ "$bad" = 0 ] || fail "the sound file holds $bad stretches that are not whole 500 Hz square waves"
[ "$count" -ge 1 ] || fail "the sound file holds no click"
[ "$shortest" -ge 240 ] || fail "a click lasted $shortest samples, less than 5 ms"
finish "table3d: window, seed, camera, power bar, shot, click and Esc are right"

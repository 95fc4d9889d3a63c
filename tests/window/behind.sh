#!/usr/bin/env bash
# Going back in real windows on a virtual X server: the frames up to the last one reached
# stay the run's, replayed with their own input, until input made behind cuts them there.
# Esc while paused behind ends the run, its session ending by that Esc. A key while paused
# behind drops the frames ahead, says so, and is in the session with nothing of them. Ended
# by SIGTERM during a step back's unseen run from the start, and saved by Ctrl+F6 during it,
# the session holds every frame and key of the run; an Esc then ends the run where the step
# back lands.
# Usage: behind.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: behind.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
record=$bin/ballsim-record
[ -x "$record" ] || fatal "$record is not built"

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the files"

# keys_in FILE: the session's keys as POLL:CODE, one a line.
keys_in() { sed -n 's/^--key //p' "$1"; }
# polls_in FILE: the session's --polls.
polls_in() { sed -n 's/^--polls //p' "$1"; }

# --- Esc while paused three frames behind: the run is cut there and ends by the Esc, as at
# the front. Played by the recorder, the session ends by that Esc too.
program=duo2d
start duo2d "$bin/duo2d" --session "$work/esc.session"
past 30
pause
front=$n
xdotool key ctrl+Left ctrl+Left ctrl+Left
paused_at $((front - 3))
[[ "$held_title" == *" — replay to frame $front"* ]] ||
    fail "three frames back, the title does not say replay to frame $front: '$held_title'"
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "Esc behind should end duo2d with status 0, it ended with $status"
polls=$(polls_in "$work/esc.session")
[ -n "$polls" ] && [ "$polls" -lt "$front" ] ||
    fail "Esc at frame $((front - 3)) of $front: the session runs to frame '$polls', not cut there"
[ "$(keys_in "$work/esc.session" | tail -n 1)" = "$((front - 1)):27" ] ||
    fail "the session does not end with the Esc joined after frame $((front - 3)): $(keys_in "$work/esc.session" | tr '\n' ' ')"
"$record" "@$work/esc.session" --trace - | tail -n 1 | grep -q '^closegraph' ||
    fail "the recorder's run of the session does not end by the Esc"
echo "Esc at frame $((front - 3)) of $front ended the run; its session ends at frame $polls"

# --- A key while paused behind: x typed at the front is in frames a step back leaves
# ahead; a typed five frames back cuts them off, the title says so and no longer says
# replay; the session then holds a where it joined and no x, saved or kept.
start duo2d "$bin/duo2d" --session "$work/cut.session"
past 30
pause
xdotool key x
step 4
front=$n
xdotool key ctrl+Left ctrl+Left ctrl+Left ctrl+Left ctrl+Left
paused_at $((front - 5))
xdotool key a
wait_title "cut at frame $n: frames $((n + 1)) to $front dropped"
untitled " — replay" || fail "after the cut the title still says replay: '$(title)'"
step 2
xdotool key ctrl+F6
wait_file duo2d-0001.session
[ "$(polls_in duo2d-0001.session)" = "$n" ] || fail "the session saved at frame $n ends at frame $(polls_in duo2d-0001.session)"
[ "$(keys_in duo2d-0001.session | tr '\n' ' ')" = "$n:97 " ] ||
    fail "the session saved after the cut should hold a alone at frame $n: $(keys_in duo2d-0001.session | tr '\n' ' ')"
xdotool key Escape
wait_end
[ "$(keys_in "$work/cut.session" | tr '\n' ' ')" = "$n:97 $((n + 2)):27 " ] ||
    fail "--session after the cut should hold a and the Esc alone: $(keys_in "$work/cut.session" | tr '\n' ' ')"
echo "a at frame $((front - 5)) of $front cut the run; the sessions hold it and no x"

# --- SIGTERM during a step back's run from the start: table3d's scene of clock second 0,
# which has no impact, taken on 36,000 frames by each Ctrl+I, unseen, with an x typed
# before each (a key it reads and drops). Ctrl+Left runs it again from its start, unseen,
# for a while; Ctrl+F6 then and SIGTERM then each keep every frame and key of the run.
program=table3d
printf 'table3d\n--time 0\n--polls 0\n' >"$work/second0.session"
start table3d "$bin/table3d" "@$work/second0.session" --session "$work/term.session"
paused_at 0
want=()
for _ in 1 2 3 4 5; do
    xdotool key x
    want+=("$((n + 2)):120")
    xdotool key ctrl+i
    paused_at $((n + 36000))
done
front=$n
xdotool key ctrl+Left
xdotool key ctrl+F6
wait_file table3d-0001.session
kill -TERM "$prog_pid"
wait_end
[ "$status" = 0 ] || fail "SIGTERM should end table3d as a closed window does, with status 0, not $status"
for file in table3d-0001.session "$work/term.session"; do
    [ "$(polls_in "$file")" = "$front" ] || fail "$file ends at frame $(polls_in "$file"), not $front"
    [ "$(keys_in "$file" | tr '\n' ' ')" = "${want[*]} " ] ||
        fail "$file should hold the keys ${want[*]}: $(keys_in "$file" | tr '\n' ' ')"
done
echo "ended during a step back from frame $front, the sessions hold the run whole"

# --- Esc during a step back's run from the start: the run is let go at the frame before,
# and the Esc, cutting the one frame ahead, ends it there.
start table3d "$bin/table3d" "@$work/second0.session" --session "$work/esc-unseen.session"
paused_at 0
for _ in 1 2 3; do
    xdotool key ctrl+i
    paused_at $((n + 36000))
done
front=$n
xdotool key ctrl+Left
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "Esc during a step back should end table3d with status 0, not $status"
[ "$(polls_in "$work/esc-unseen.session")" = $((front + 1)) ] &&
    [ "$(keys_in "$work/esc-unseen.session" | tr '\n' ' ')" = "$((front + 1)):27 " ] ||
    fail "Esc during the step back from $front should end the run at frame $((front + 1)) by that Esc: $(grep -- '^--' "$work/esc-unseen.session" | tr '\n' ' ')"
echo "Esc during a step back from frame $front ended the run there"
finish "behind: Esc ends the run, a key cuts it, a session kept during a run from the start is whole"

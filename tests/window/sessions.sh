#!/usr/bin/env bash
# Sessions in real windows on a virtual X server. For each program a run with keys (and
# for table3d mouse motion), saved with Ctrl+F6 while paused at frame N, gives with
# ballsim-record @FILE --polls N --png the window's Ctrl+F5 picture byte for byte, and its
# trace is that of the same options typed out. A replay pauses at its last poll on the
# same picture, with the live keys ignored until then and taken after, and a session saved
# later holds both parts. A step back and a step on come back to the same picture, several
# steps back at once land where they add up to, and at frame 0 a step back does nothing.
# Ctrl+R in duo2d after its impact shows the start again, and the impact comes again.
# --session FILE is written when the window is closed; Ctrl+F6 never writes over a file.
set -u
bin=$(cd "${1:?usage: sessions.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need import cmp convert
record=$bin/ballsim-record
[ -x "$record" ] || fail "$record is not built"

# paused_at FRAME SECONDS: until the title says paused at that frame.
paused_at() {
    local i
    for ((i = 0; i < $2 * 10; ++i)); do
        [[ "$(title)" == *paused* && "$(frame)" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "the window should be paused at frame $1 within $2 s, the title reads '$(title)'"
}

# pause: holds the program and sets n to the frame it holds at.
pause() {
    xdotool key Pause
    wait_title paused 3
    n=$(frame)
    [ -n "$n" ] || fail "no frame in the title '$(title)'"
}

# snap NAME: Ctrl+F5's picture of the page on view, moved to $work/NAME.png. The pictures
# are moved away as they come, so the one there is the new one once the title names it.
snap() {
    local i f
    xdotool key ctrl+F5
    for ((i = 0; i < 30; ++i)); do
        f=$(ls -- "$program"-*.png 2>/dev/null | head -n 1)
        if [ -n "$f" ] && [[ "$(title)" == *"saved $f"* ]]; then
            mv "$f" "$work/$1.png"
            return
        fi
        sleep 0.1
    done
    fail "$program: Ctrl+F5 saved no picture; the title reads '$(title)'"
}

# save_session: Ctrl+F6's session, its name in saved.
save_session() {
    local number
    number=$(printf '%04d' $(($(ls -- "$program"-*.session 2>/dev/null | wc -l) + 1)))
    saved=$program-$number.session
    xdotool key ctrl+F6
    wait_title "saved $saved" 3
    [ -s "$saved" ] || fail "the title says $saved was saved, but it is not there"
}

# recorded SESSION POLLS OUT: the recorder's picture of the session at that poll.
recorded() { "$record" "@$1" --polls "$2" --png "$3" || fail "ballsim-record @$1 --polls $2 failed"; }

# same_as_recorded SHOT SESSION POLLS: the window's picture is the recorder's, byte for byte.
same_as_recorded() {
    recorded "$2" "$3" "$work/recorded.png"
    cmp -s "$work/$1.png" "$work/recorded.png" ||
        fail "$program: the window's picture at frame $3 is not ballsim-record @$2 --polls $3 --png"
}

start_x
mkdir -p "$work/files"
cd "$work/files" || fail "no folder for the files"

# --- Round trip: each program, its own keys, saved while paused, made again by the recorder.
# PROGRAM | what is done in the window, one xdotool command a step
runs=(
    "duo2d|key a;key space;key x"
    "swarm2d|key Return;key a;key Return"
    "duo3d|key Return;key b"
    "swarm3d|key Return;key Return;key c"
    "crowd3d|key Return;key d"
    "table3d|mousemove_relative -- 60 0;key a;mousemove_relative -- -30 40;key Return;keydown space;keyup space"
)
for entry in "${runs[@]}"; do
    program=${entry%%|*}
    IFS=';' read -ra steps <<<"${entry#*|}"
    start "$program" "$bin/$program"
    sleep 0.3
    for step in "${steps[@]}"; do
        # shellcheck disable=SC2086
        xdotool $step || fail "$program: xdotool $step failed"
        sleep 0.15
    done
    sleep 0.3
    pause
    save_session
    grep -qx -- "--polls $n" "$saved" || fail "$program: the session saved at frame $n does not end with --polls $n"
    [ "$(grep -c -- '^--key ' "$saved")" -gt 0 ] || fail "$program: the session holds no key"
    if [ "$program" = table3d ]; then
        [ "$(grep -c -- '^--mouse ' "$saved")" -gt 0 ] || fail "table3d: the session holds no mouse motion"
    fi
    snap "$program-$n"
    same_as_recorded "$program-$n" "$saved" "$n"
    # The recorder reads the file as the options typed out.
    mapfile -t typed < <(grep -v '^#' "$saved" | tr ' ' '\n')
    "$record" "@$saved" --trace - >"$work/from-file.trace" || fail "$program: ballsim-record @$saved failed"
    "$record" "${typed[@]}" --trace - >"$work/typed.trace" || fail "$program: ballsim-record ${typed[*]} failed"
    cmp -s "$work/from-file.trace" "$work/typed.trace" ||
        fail "$program: the trace of @$saved is not that of its options typed out"
    xdotool key Pause Escape
    finish 5
    [ "$status" = 0 ] || fail "$program: Esc should end it with status 0, it ended with $status"
    echo "$program: saved at frame $n, the recorder's picture and trace"
done

# --- Replay: swarm2d's session plays to its end and pauses there, live keys ignored.
program=swarm2d
played=swarm2d-0001.session
n=$(sed -n 's/^--polls //p' "$played")
start swarm2d "$bin/swarm2d" "@$played"
xdotool key Return x Return # live, during the replay: ignored
paused_at "$n" 60
[[ "$(title)" == *"end of the session"* ]] || fail "the title does not say the session has ended: '$(title)'"
snap replay-end
same_as_recorded replay-end "$played" "$n"
# Resumed, it goes on live: a key now is the program's, and a session saved later holds
# the replayed part as it was, then the live part.
xdotool key Pause
sleep 0.3
xdotool key Return
sleep 0.3
pause
save_session
both=$saved
prefix=$(grep -c -- '^--\(key\|mouse\) ' "$played")
diff <(grep -- '^--\(key\|mouse\|time\) ' "$played") <(grep -- '^--\(key\|mouse\|time\) ' "$both" | head -n $((prefix + 1))) >/dev/null ||
    fail "the session saved after the replay does not begin with the replayed one"
[ "$(grep -c -- '^--key .*:13$' "$both")" -gt "$(grep -c -- '^--key .*:13$' "$played")" ] ||
    fail "the Enter pressed after the replay's end is not in the session saved later"
snap live
same_as_recorded live "$both" "$n"

# --- Step back: one frame back and one on is the same picture; three at once land three back.
xdotool key ctrl+Left
paused_at $((n - 1)) 5
snap back-one
same_as_recorded back-one "$both" $((n - 1))
xdotool key ctrl+Right
paused_at "$n" 5
snap on-again
cmp -s "$work/live.png" "$work/on-again.png" || fail "a step back and a step on do not come back to the picture of frame $n"
xdotool key ctrl+Left ctrl+Left ctrl+Left
paused_at $((n - 3)) 5
snap back-three
same_as_recorded back-three "$both" $((n - 3))
# Resumed, the run plays its own input again up to where it was, and only then takes keys.
xdotool key Pause
sleep 0.5
xdotool key Escape
finish 5

# --- At frame 0 a step back does nothing.
program=duo2d
printf 'duo2d\n--polls 0\n' >"$work/zero.session"
start duo2d "$bin/duo2d" "@$work/zero.session"
paused_at 0 5
snap zero
xdotool key ctrl+Left
sleep 0.5
paused_at 0 1
snap zero-after
cmp -s "$work/zero.png" "$work/zero-after.png" || fail "Ctrl+Left at frame 0 changed the picture"
xdotool key Pause Escape
finish 5

# --- Restart: duo2d's impact (red split lines, from frame 415 on), Ctrl+R, the start
# picture again, and the impact again.
red() { convert "$work/$1.png" -fill black +opaque '#FF5555' -format '%[fx:maxima]' info:; } # red SHOT: 0 without
start duo2d "$bin/duo2d"
xdotool key ctrl+F12 ctrl+F12 # four frames a refresh
for _ in $(seq 100); do
    [ "$(frame)" -gt 430 ] 2>/dev/null && break
    sleep 0.1
done
pause
snap impact
[ "$(red impact)" != 0 ] || fail "duo2d at frame $n shows no split lines of its impact"
# Ctrl+R while paused: a new run, held at its frame 0 on the start picture.
xdotool key ctrl+r
paused_at 0 5
snap restarted
"$record" duo2d --polls 0 --png "$work/start.png" || fail "the recorder failed"
cmp -s "$work/restarted.png" "$work/start.png" || fail "after Ctrl+R the picture is not duo2d's start"
save_session
grep -qx -- "--polls 0" "$saved" || fail "the session after Ctrl+R is not a new one from frame 0"
xdotool key Pause
for _ in $(seq 100); do
    [ "$(frame)" -gt 430 ] 2>/dev/null && break
    sleep 0.1
done
pause
snap impact-again
[ "$(red "impact-again")" != 0 ] || fail "after Ctrl+R duo2d at frame $n shows no impact"
xdotool key Pause Escape
finish 5

# --- Ctrl+F6 never writes over a file, and --session is written when the window closes.
echo "kept" >duo2d-0009.session
start duo2d "$bin/duo2d" --session "$work/closed.session"
sleep 0.5
xdotool key ctrl+F6
wait_title "saved duo2d-0010.session" 3
[ "$(cat duo2d-0009.session)" = kept ] || fail "Ctrl+F6 wrote over duo2d-0009.session"
xdotool windowclose "$wid" || fail "cannot close the window"
finish 5
[ "$status" = 0 ] || fail "a closed window should end duo2d with status 0, it ended with $status"
grep -q '^--polls [1-9]' "$work/closed.session" || fail "--session was not written when the window closed"
echo "sessions: round trips, replay, step back, restart and the files are right"

#!/usr/bin/env bash
# Sessions in real windows on a virtual X server. For each program a run with keys (and
# for table3d mouse motion), saved with Ctrl+F6 while paused at frame N, gives with
# ballsim-record @FILE --polls N --png the window's Ctrl+F5 picture byte for byte, and its
# trace is that of the same options typed out. A replay pauses at its last poll on the
# same picture, the title saying how far it plays, and a session saved later holds both
# parts. A step back and a step on come back to the same picture, several
# steps back at once land where they add up to, and at frame 0 a step back does nothing.
# A session the page saved plays in the window to the recorder's picture. Ctrl+R in duo2d
# after its impact shows the start again, and the impact comes again.
# --session FILE is written when the window is closed, and one that cannot be written is
# status 2; Ctrl+F6 never writes over a file.
# Usage: sessions.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: sessions.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
record=$bin/ballsim-record
[ -x "$record" ] || fatal "$record is not built"

# snap NAME SESSION: the window, held at frame n, shows the recorder's picture of SESSION
# at that poll, and Ctrl+F5 saves those very bytes, moved to $work/NAME.png. The folder
# holds no other picture, so it is always the first.
snap() {
    recorded "$work/recorded.png" "@$2" --polls "$n"
    showing "$work/recorded.png" "ballsim-record @$2 --polls $n"
    xdotool key ctrl+F5
    wait_file "$program-0001.png"
    mv "$program-0001.png" "$work/$1.png"
    cmp -s "$work/$1.png" "$work/recorded.png" ||
        fail "$program: Ctrl+F5 at frame $n is not ballsim-record @$2 --polls $n --png"
}

# save_session: Ctrl+F6's session, its name in saved.
save_session() {
    local number
    number=$(printf '%04d' $(($(ls -- "$program"-*.session 2>/dev/null | wc -l) + 1)))
    saved=$program-$number.session
    xdotool key ctrl+F6
    wait_file "$saved"
    [ -s "$saved" ] || fail "$program: $saved is empty"
}

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the files"

# --- Round trip: each program, its own keys typed as it runs, saved while paused, made
# again by the recorder. Once the window has taken the keys of a barrier typed after them,
# they joined at a poll before the one Pause holds.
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
    [ "$program" = table3d ] && wait_grabbed "at the start"
    for step in "${steps[@]}"; do
        # shellcheck disable=SC2086
        xdotool $step || fatal "$program: xdotool $step failed"
    done
    barrier
    pause
    save_session
    grep -qx -- "--polls $n" "$saved" || fail "$program: the session saved at frame $n does not end with --polls $n"
    [ "$(grep -c -- '^--key ' "$saved")" -gt 0 ] || fail "$program: the session holds no key"
    if [ "$program" = table3d ]; then
        [ "$(grep -c -- '^--mouse ' "$saved")" -gt 0 ] || fail "table3d: the session holds no mouse motion"
    fi
    snap "$program-$n" "$saved"
    # The recorder reads the file as the options typed out.
    mapfile -t typed < <(grep -v '^#' "$saved" | tr ' ' '\n')
    "$record" "@$saved" --trace - >"$work/from-file.trace" || fail "$program: ballsim-record @$saved failed"
    "$record" "${typed[@]}" --trace - >"$work/typed.trace" || fail "$program: ballsim-record ${typed[*]} failed"
    cmp -s "$work/from-file.trace" "$work/typed.trace" ||
        fail "$program: the trace of @$saved is not that of its options typed out"
    xdotool key Pause Escape
    wait_end
    [ "$status" = 0 ] || fail "$program: Esc should end it with status 0, it ended with $status"
    echo "$program: saved at frame $n, the recorder's picture and trace"
done

# --- Replay: swarm2d's session, with 600 frames more of no input, plays to its end and
# pauses there. The title says how far it replays while the session's input plays, and
# no longer at its end.
program=swarm2d
end=$(($(sed -n 's/^--polls //p' swarm2d-0001.session) + 600))
sed "s/^--polls .*/--polls $end/" swarm2d-0001.session >"$work/played.session"
played=$work/played.session
start swarm2d "$bin/swarm2d" "@$played"
pause
[ "$n" -lt "$end" ] || fatal "the replay of $end frames had ended before Pause held it"
[[ "$(title)" == *" — paused — replay to frame $end"* ]] ||
    fail "the title of the replay held at frame $n does not say replay to frame $end: '$(title)'"
resume
paused_at "$end"
[[ "$held_title" == *"end of the session"* ]] || fail "the title does not say the session has ended: '$held_title'"
[[ "$held_title" != *" — replay"* ]] || fail "at the session's end, live from there, the title still says replay: '$held_title'"
snap replay-end "$played"
# Going on, it is live: a key now is the program's (typed at the end, it joins at the step
# after and is read at the next), and a session saved later holds the replayed part as it
# was, then the live part.
xdotool key Return
step 2
save_session
both=$saved
prefix=$(grep -c -- '^--\(key\|mouse\) ' "$played")
diff <(grep -- '^--\(key\|mouse\|time\) ' "$played") <(grep -- '^--\(key\|mouse\|time\) ' "$both" | head -n $((prefix + 1))) >/dev/null ||
    fail "the session saved after the replay does not begin with the replayed one"
[ "$(grep -c -- '^--key .*:13$' "$both")" = $(($(grep -c -- '^--key .*:13$' "$played") + 1)) ] ||
    fail "the session saved after the replay holds other Enters than the replayed ones and the one typed at its end"
snap live "$both"

# --- Step back: one frame back and one on is the same picture; three at once land three back.
# Back from a live frame the run plays its own input again, a replay up to where it was.
front=$n
xdotool key ctrl+Left
paused_at $((n - 1))
[[ "$held_title" == *" — replay to frame $front"* ]] ||
    fail "a step back, which plays the run's input again, does not say replay to frame $front: '$held_title'"
snap back-one "$both"
xdotool key ctrl+Right
paused_at $((n + 1))
snap on-again "$both"
cmp -s "$work/live.png" "$work/on-again.png" || fail "a step back and a step on do not come back to the picture of frame $n"
xdotool key ctrl+Left ctrl+Left ctrl+Left
paused_at $((n - 3))
snap back-three "$both"
# Resumed, the run plays its own input again up to where it was, and only then takes keys.
resume
past $((n + 4))
wait_untitled " — replay"
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "Esc after the replayed part should end swarm2d with status 0, it ended with $status"

# --- At frame 0 a step back does nothing.
program=duo2d
printf 'duo2d\n--polls 0\n' >"$work/zero.session"
start duo2d "$bin/duo2d" "@$work/zero.session"
paused_at 0
snap zero "$work/zero.session"
xdotool key ctrl+Left
barrier
paused_at 0
eventually looks_like "$work/showing.png" || fail "Ctrl+Left at frame 0 changed the picture"
xdotool key Pause Escape
wait_end

# --- Restart: duo2d's impact (red split lines, from frame 415 on), Ctrl+R, the start
# picture again, and the impact again.
red() { convert "$work/$1.png" -fill black +opaque '#FF5555' -format '%[fx:maxima]' info:; } # red SHOT: 0 without
printf 'duo2d\n' >"$work/duo2d.session"
start duo2d "$bin/duo2d"
# Ctrl+I: on to the frame after the impact, paused there.
xdotool key ctrl+i
paused_at 415
snap impact "$work/duo2d.session"
[ "$(red impact)" != 0 ] || fail "duo2d at frame $n shows no split lines of its impact"
# Ctrl+R while paused: a new run, held at its frame 0 on the start picture.
xdotool key ctrl+r
paused_at 0
# The hint comes back with a new run: a Shift hides it again.
xdotool key shift
snap restarted "$work/duo2d.session"
save_session
grep -qx -- "--polls 0" "$saved" || fail "the session after Ctrl+R is not a new one from frame 0"
xdotool key ctrl+i
paused_at 415
snap impact-again "$work/duo2d.session"
[ "$(red impact-again)" != 0 ] || fail "after Ctrl+R duo2d at frame $n shows no impact"
xdotool key Pause Escape
wait_end

# --- A session the page saved on a phone (tests/web/touch.test.mjs makes this very file:
# a drag on table3d's picture, then Shoot held) plays to its end in the window, where
# Ctrl+F5 is the recorder's picture of it.
program=table3d
page_made=$(cd "$(dirname "$0")" && pwd)/page-table3d.session
start table3d "$bin/table3d" "@$page_made"
paused_at 90
snap page-made "$page_made"
xdotool key Pause Escape
wait_end

# --- Ctrl+F6 never writes over a file, and --session is written when the window closes.
echo "kept" >duo2d-0009.session
start duo2d "$bin/duo2d" --session "$work/closed.session"
xdotool key ctrl+F6
wait_file duo2d-0010.session
[ "$(cat duo2d-0009.session)" = kept ] || fail "Ctrl+F6 wrote over duo2d-0009.session"
past 0
xdotool windowclose "$wid" || fatal "cannot close the window"
wait_end
[ "$status" = 0 ] || fail "a closed window should end duo2d with status 0, it ended with $status"
grep -q '^--polls [1-9]' "$work/closed.session" || fail "--session was not written when the window closed"
# A --session that cannot be written when the window closes is a failure, said in one line.
start duo2d "$bin/duo2d" --session=/dev/full
past 0
xdotool windowclose "$wid" || fatal "cannot close the window"
wait_end
[ "$status" = 2 ] || fail "--session=/dev/full: the closed window should end duo2d with status 2, it ended with $status"
grep -qF "duo2d: cannot write '/dev/full': No space left on device" "$work/duo2d.err" ||
    fail "--session=/dev/full does not say why: $(cat "$work/duo2d.err")"
finish "sessions: round trips, replay, step back, restart and the files are right"

#!/usr/bin/env bash
# What a run keeps when it cannot end as usual: the display lost under it (its connection
# closed by xkill), and a hangup (SIGHUP). Either way, a recording running and --session
# are kept whole: the session replays to the picture the window held, the GIF is complete.
# The lost display ends with status 1 and one line; a hangup ends as a closed window does.
# Usage: kept.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: kept.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need xkill identify cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the files"

# end_by HOW WANT_STATUS: a swarm2d run with a recording going and a session to keep, paused
# at a known frame, then ended by HOW (lost, hangup).
end_by() {
    local how=$1 want=$2
    rm -f ./*.gif ./*.png "$work/$how.session"
    start swarm2d "$bin/swarm2d" --session "$work/$how.session"
    xdotool key ctrl+F7
    wait_title " — recording"
    past 20
    pause
    xdotool key ctrl+F5
    wait_file swarm2d-0001.png
    case $how in
        lost) xkill -id "$wid" >/dev/null || fatal "xkill cannot close the connection of the window's client" ;;
        hangup) kill -HUP "$prog_pid" ;;
    esac
    wait_end
    [ "$status" = "$want" ] || fail "$how: swarm2d ended with status $status, not $want"
    if [ "$how" = lost ]; then
        [ "$(wc -l <"$work/swarm2d.err")" = 1 ] || fail "lost: not one line on standard error: $(cat "$work/swarm2d.err")"
    fi
    [ -s "$work/$how.session" ] || { fail "$how: --session was not written"; return; }
    grep -qx -- "--polls $n" "$work/$how.session" || fail "$how: the session does not end at frame $n: $(tail -n 1 "$work/$how.session")"
    "$bin/ballsim-record" "@$work/$how.session" --png "$work/$how-replayed.png" || fail "$how: the session does not replay"
    cmp -s "$work/$how-replayed.png" swarm2d-0001.png || fail "$how: the session replays to another picture than the window held"
    local gif
    gif=$(ls ./*.gif 2>/dev/null | head -n 1)
    [ -n "$gif" ] || { fail "$how: the recording was lost"; return; }
    [ "$(tail -c 1 "$gif" | od -An -tx1 | tr -d ' ')" = 3b ] || fail "$how: the GIF has no trailer"
    identify "$gif" >/dev/null 2>&1 || fail "$how: the GIF does not read back"
    echo "$how: status $status, session to frame $n, $(identify "$gif" | wc -l) images kept"
}

end_by lost 1
end_by hangup 0
finish "a lost display and a hangup keep the session and the recording"

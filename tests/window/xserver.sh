#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, a 1280 x 1024 screen of 24 bits (another
# size where BALLSIM_XSCREEN names one, as 1920x1080). With
# -displayfd, Xvfb takes the lowest display number whose socket it can bind (the bind is
# the atomic step, so that servers starting side by side, of this suite or of another,
# never share a number) and writes the number once it accepts connections. The command
# runs with DISPLAY and XAUTHORITY naming the server and a cookie of its own, so that any
# client on this machine connects; the server ends with the command, whose status is the
# script's. -noreset: an X server resets when its last client goes, and hangs up on one
# that comes meanwhile, as a test's next program may. Usage: xserver.sh COMMAND [ARGS...]
set -u
[ $# -gt 0 ] || { echo "usage: xserver.sh COMMAND [ARGS...]" >&2; exit 2; }
for tool in Xvfb xauth; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps --test)" >&2; exit 1; }
done
limit=60 # seconds the server may take to start on a loaded machine

dir=$(mktemp -d)
server_pid=
stop() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The server reads every cookie of its -auth file, whatever display the entry names; the
# clients' file gets the entry of the display once it is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$dir/server"
: >"$dir/clients"
xauth -q -f "$dir/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || { echo "FAIL: xauth cannot write a cookie" >&2; exit 1; }
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${BALLSIM_XSCREEN:-1280x1024}x24" -noreset -auth "$dir/server" 3>"$dir/display" 2>"$dir/server.log" &
server_pid=$!
# The number comes once the server listens; a server that fails closes the pipe unwritten.
read -r -t "$limit" number <"$dir/display"
[[ "${number:-}" =~ ^[0-9]+$ ]] ||
    { echo "FAIL: Xvfb gave no display within $limit s: $(tail -n 5 "$dir/server.log")" >&2; exit 1; }
xauth -q -f "$dir/clients" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" ||
    { echo "FAIL: xauth cannot write the cookie of :$number" >&2; exit 1; }

DISPLAY=:$number XAUTHORITY=$dir/clients "$@"
status=$?
exit "$status"

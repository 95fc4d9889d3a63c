# Shared by the recorder's command-line tests, sourced as:
#   . recorder_lib.sh [EMULATOR...] PATH-TO-BALLSIM-RECORD
# The recorder runs as "${recorder[@]}": through the emulator of a cross build, if any.
set -u
[ $# -gt 0 ] || { echo "usage: $0 [EMULATOR...] PATH-TO-BALLSIM-RECORD" >&2; exit 2; }
recorder=("$@")
recorder_path=${recorder[-1]}
recorder[-1]=$(cd "$(dirname "$recorder_path")" && pwd)/$(basename "$recorder_path") # the tests change folders
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# run ARGS...: sets status, and leaves standard output and error in $work/out, $work/err
run() {
    "${recorder[@]}" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

# expect_bad WHAT [TEXT]: the last run was refused: status 2, one line on standard error
# (holding TEXT where given), nothing on standard output.
expect_bad() {
    [ "$status" -eq 2 ] || fail "$1: status $status, expected 2"
    local lines
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 1 ] || fail "$1: $lines lines on standard error, expected 1: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "$1: wrote to standard output"
    if [ $# -gt 1 ] && ! grep -qF -- "$2" "$work/err"; then
        fail "$1: the message does not say '$2': $(cat "$work/err")"
    fi
    return 0
}

# A recorder built without the image libraries refuses --png and --gif.
if "${recorder[@]}" duo2d --polls 0 --png "$work/probe.png" 2>&1 | grep -q "not in this build"; then
    images_built=no
else
    images_built=yes
fi
rm -f "$work/probe.png"

#!/usr/bin/env bash
# The command line of the windowed programs: -h, --help and --version answer without a
# window, --session FILE and --session=FILE name where the run goes (which without a screen
# is nowhere), but never the session played; anything else is a one-line error with status
# 2, naming the nearest options to a misspelt one. Run with no display at all,
# so that a program that went on to open its screen would end with the graphics error
# and status 255 instead. Usage: arguments.sh BIN_DIR VERSION
set -u
bin=${1:?usage: arguments.sh BIN_DIR VERSION}
version=${2:?usage: arguments.sh BIN_DIR VERSION}
. "$(dirname "$0")/../checks.sh"

trim() { # trim TEXT: TEXT without the spaces around it
    local text=${1#"${1%%[! ]*}"}
    echo "${text%"${text##*[! ]}"}"
}

mkdir -m 700 "$work/runtime"
# run PROGRAM ARGS...: sets status, and leaves standard output and error in $work/out, $work/err
run() {
    local program=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
        timeout 60 "$bin/$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

printf 'duo2d\n--time 5\n--key 3:esc\n--polls 9\n' >"$work/good.session"
printf 'swarm2d\n--time 5\n' >"$work/other.session"
printf 'duo2d\n--time 5\n--trace out.txt\n' >"$work/bad.session"
printf '# nothing but this\n\n' >"$work/empty.session"
printf -- '--time 5\nduo2d\n' >"$work/late.session"
printf -- '--time 5\n--key 3:esc\n--polls 0000000000000000009\n' >"$work/keys.session"
printf 'duo2d\r\n--time 5\r\n--polls 9\r\n' >"$work/dos.session"
printf '\xef\xbb\xbfduo2d\n--time 5\n--polls 9\n' >"$work/mark.session"
truncate -s $((64 * 1024 * 1024 + 1)) "$work/large.session"
printf -- '--time=5\n--key=3:Return --key 4:TAB\n--key 5:backspace --key 6:ESCAPE\n--polls=9\n' >"$work/names.session"

# ARGS | STATUS | what standard output starts with ("" for nothing) | lines on standard error
cases=(
    "--help @$work/good.session | 0 | Usage: duo2d [OPTION] | 0"
    "@$work/missing.session | 2 |  | 1"
    "@$work | 2 |  | 1"
    "@$work/other.session | 2 |  | 1"
    "@$work/bad.session --help | 2 |  | 1"
    "@$work/empty.session | 2 |  | 1"
    "@$work/late.session | 2 |  | 1"
    "@$work/large.session | 2 |  | 1"
    "@$work/large.session --help | 2 |  | 1"
    "--session | 2 |  | 1"
    "--session --help | 2 |  | 1"
    "--session $work/none/x.session | 2 |  | 1"
    "@$work/good.session --session $work | 2 |  | 1"
    "--version | 0 | duo2d $version | 0"
    "--help | 0 | Usage: duo2d [OPTION] | 0"
    "--version --help | 0 | duo2d $version | 0"
    "--help --version | 0 | Usage: duo2d [OPTION] | 0"
    "--bogus | 2 |  | 1"
    "swarm2d | 2 |  | 1"
    "--help --bogus | 2 |  | 1"
    "-h | 0 | Usage: duo2d [OPTION] | 0"
    "-h --version | 0 | Usage: duo2d [OPTION] | 0"
    "--version -h | 0 | duo2d $version | 0"
    "-h @$work/good.session | 0 | Usage: duo2d [OPTION] | 0"
    "-H | 2 |  | 1"
    "--version= | 2 |  | 1"
    "--help=x | 2 |  | 1"
    "--session= | 2 |  | 1"
    "--session=$work/none/x.session | 2 |  | 1"
    "@$work/good.session --session=$work | 2 |  | 1"
    "--sesion $work/x.session | 2 |  | 1"
)
for row in "${cases[@]}"; do
    IFS='|' read -r args want_status want_out want_err <<<"$row"
    args=$(trim "$args")
    want_status=$(trim "$want_status")
    want_out=$(trim "$want_out")
    want_err=$(trim "$want_err")
    # shellcheck disable=SC2086
    run duo2d $args
    [ "$status" = "$want_status" ] || fail "duo2d $args: status $status, expected $want_status: $(cat "$work/err")"
    if [ -z "$want_out" ]; then
        [ -s "$work/out" ] && fail "duo2d $args: wrote to standard output: $(head -n 2 "$work/out")"
    else
        [ "$(head -n 1 "$work/out")" = "$want_out" ] || fail "duo2d $args: standard output starts with '$(head -n 1 "$work/out")', expected '$want_out'"
    fi
    lines=$(wc -l <"$work/err")
    [ "$lines" = "$want_err" ] || fail "duo2d $args: $lines lines on standard error, expected $want_err"
done
run duo2d --bogus
grep -q -- "--bogus" "$work/err" || fail "the error does not name the argument: $(cat "$work/err")"
# ARGS | the one line on standard error
said_cases=(
    "--sesion x|duo2d: unknown argument '--sesion'; did you mean --session?"
    "--verison|duo2d: unknown argument '--verison'; did you mean --version?"
    "--HELP|duo2d: unknown argument '--HELP'; did you mean --help?"
    "--bogus|duo2d: unknown argument '--bogus'; duo2d --help lists what it takes"
    "--help=x|duo2d: --help takes no value: '--help=x'"
    "--session=|duo2d: --session needs a file name"
)
for entry in "${said_cases[@]}"; do
    IFS='|' read -r args said <<<"$entry"
    # shellcheck disable=SC2086
    run duo2d $args
    [ "$(cat "$work/err")" = "$said" ] || fail "duo2d $args says '$(cat "$work/err")', expected '$said'"
done

run duo2d "@$work/bad.session"
grep -qF "$work/bad.session:3: '--trace'" "$work/err" || fail "the error does not name the file and line: $(cat "$work/err")"
run duo2d "@$work/empty.session"
grep -qF "session file '$work/empty.session' holds no arguments" "$work/err" ||
    fail "a session file of comments alone: $(cat "$work/err")"
run duo2d "@$work/large.session"
grep -qF "session file '$work/large.session' is over 64 MiB" "$work/err" ||
    fail "a session file past 64 MiB: $(cat "$work/err")"
run duo2d "@$work/late.session"
grep -qF "$work/late.session:2: 'duo2d' is not the file's first argument" "$work/err" ||
    fail "the program after an option: $(cat "$work/err")"
# A session that names no program is this program's, and line ends of DOS read as any:
# both get as far as the screen.
for name in keys dos names mark; do
    run duo2d "@$work/$name.session"
    [ "$status" = 255 ] || fail "duo2d @$name.session without a display: status $status, expected 255: $(cat "$work/err")"
done
# A good session gets as far as the screen, which cannot be opened here: there is no run
# to keep, so --session leaves its file as it was, in either form, and makes none.
printf 'duo2d\n--time 7\n--polls 3\n' >"$work/kept.session"
cp "$work/kept.session" "$work/kept.copy"
for form in "--session $work/kept.session" "--session=$work/kept.session" "--session $work/new.session"; do
    # shellcheck disable=SC2086
    run duo2d "@$work/good.session" $form
    [ "$status" = 255 ] || fail "duo2d @good.session $form without a display: status $status, expected 255: $(cat "$work/err")"
done
cmp -s "$work/kept.session" "$work/kept.copy" || fail "--session after a screen that failed: '$(cat "$work/kept.session")'"
[ -e "$work/new.session" ] && fail "--session after a screen that failed made a file: '$(cat "$work/new.session")'"
# --session naming the session played, by any name, is refused before the window opens.
ln "$work/good.session" "$work/hard.session"
for name in good.session "../$(basename "$work")/good.session" hard.session; do
    run duo2d "@$work/good.session" --session "$work/$name"
    [ "$status" = 2 ] && [ "$(cat "$work/err")" = "duo2d: --session '$work/$name' is the session file read by '@$work/good.session'" ] ||
        fail "duo2d @good.session --session $name: status $status, $(cat "$work/err")"
done

# A help or version that cannot be written is not a success.
env -u DISPLAY "$bin/duo2d" --help >/dev/full 2>"$work/err"
status=$?
[ "$status" = 2 ] || fail "duo2d --help on a full device: status $status, expected 2"
[ "$(wc -l <"$work/err")" = 1 ] || fail "duo2d --help on a full device: expected one line on standard error"

# Each program's help: lines of 80 columns at most, no more of them than a tall terminal
# of 42 shows (the window's keys alone are some twenty), with its own keys and the window's.
# A key stands at the start of a line, indented by two spaces.
# PROGRAM | keys it lists | keys it does not list
helps=(
    "duo2d|Esc;Alt+Enter, F11, Alt+U;Pause, Ctrl+P, Alt+P;Ctrl+F5, Alt+S;F1, Alt+K, F2, Alt+L;Ctrl+J, Alt+J|Enter;space;mouse"
    "swarm2d|Esc;Enter;Alt+Enter, F11, Alt+U|space;mouse"
    "duo3d|Esc;Enter;Alt+Enter, F11, Alt+U|space;mouse"
    "swarm3d|Esc;Enter;Alt+Enter, F11, Alt+U|space;mouse"
    "crowd3d|Esc;Enter;Alt+Enter, F11, Alt+U|space;mouse"
    "table3d|Esc;Enter;space;a;mouse;Alt+Enter, F11, Alt+U|"
)
for row in "${helps[@]}"; do
    IFS='|' read -r program lists lacks <<<"$row"
    run "$program" --help
    [ "$status" = 0 ] || fail "$program --help: status $status"
    lines=$(wc -l <"$work/out")
    [ "$lines" -le 42 ] || fail "$program --help: $lines lines, more than a terminal of 42"
    widest=$(awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }' "$work/out")
    [ "$widest" -le 80 ] || fail "$program --help: a line of $widest columns"
    IFS=';' read -ra keys <<<"$lists"
    for key in "${keys[@]}"; do
        grep -qF "  $key  " "$work/out" || fail "$program --help does not list '$key'"
    done
    IFS=';' read -ra keys <<<"$lacks"
    for key in "${keys[@]}"; do
        grep -qF "  $key  " "$work/out" && fail "$program --help lists '$key', which it does not take"
    done
    run "$program" --version
    [ "$(cat "$work/out")" = "$program $version" ] || fail "$program --version: '$(cat "$work/out")'"
done

finish "arguments of the windowed programs: all cases pass"

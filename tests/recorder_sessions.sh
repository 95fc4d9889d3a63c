#!/usr/bin/env bash
# ballsim-record @FILE: session files run as the same options typed out, and bad ones are
# refused with the file and line. Usage: recorder_sessions.sh PATH-TO-BALLSIM-RECORD
. "$(dirname "$0")/recorder_lib.sh"

session=$work/run.session

# same_trace WHAT FILE-TEXT "SESSION-ARGS" "TYPED-ARGS": both command lines give one trace
same_trace() {
    printf '%b' "$2" >"$session"
    # shellcheck disable=SC2086
    "${recorder[@]}" $3 --trace - >"$work/from_file" 2>"$work/err" || fail "$1: status $? ($(cat "$work/err"))"
    # shellcheck disable=SC2086
    "${recorder[@]}" $4 --trace - >"$work/typed" 2>&1 || fail "$1: the typed run failed"
    cmp -s "$work/from_file" "$work/typed" || fail "$1: the traces differ"
    [ -s "$work/typed" ] || fail "$1: empty trace"
}

example='# ballsim 1.1.0 session\nswarm2d\n--time 1766381234\n--key 412:13\n--mouse 500:3:-2\n--polls 900\n'
same_trace "the example session" "$example" "@$session" \
    "swarm2d --time 1766381234 --key 412:13 --mouse 500:3:-2 --polls 900"
same_trace "a later option stands" "$example" "@$session --polls 450 --time 5" \
    "swarm2d --time 5 --key 412:13 --mouse 500:3:-2 --polls 450"
same_trace "keys added after the file" "$example" "@$session --key 20:enter" \
    "swarm2d --time 1766381234 --key 412:13 --key 20:13 --mouse 500:3:-2 --polls 900"
same_trace "the program on the command line" '\n  # keys only\n--key 3:a  --key 4:esc\n\n' "duo2d @$session" \
    "duo2d --key 3:97 --key 4:27"
same_trace "two files" '--polls 40\n' "table3d @$session @$session --mouse 2:5:5" "table3d --polls 40 --mouse 2:5:5"
same_trace "the program after the file" '--key 3:a\n--polls 30\n' "@$session duo2d" "duo2d --key 3:97 --polls 30"
same_trace "line ends of DOS" 'swarm2d\r\n--time 7\r\n--key 3:a\r\n\r\n# c\r\n--polls 40\r\n' "@$session" \
    "swarm2d --time 7 --key 3:a --polls 40"
same_trace "a byte-order mark first" '\xef\xbb\xbfswarm2d\n--time 7\n--polls 40\n' "@$session" \
    "swarm2d --time 7 --polls 40"
same_trace "numbers with leading zeros" 'duo2d\n--polls 0000000000000000005\n--key 00000000000000000000002:00000000027\n' \
    "@$session" "duo2d --polls 5 --key 2:27"

# Bad sessions: status 2, one line naming the file and the line.
bad_cases=(
    "no program|--time 5\n--polls 3\n|:1: no program before '--time': the file's first argument or the command line names one of"
    "the program after an option|--time 5\nduo2d\n--polls 3\n|:2: 'duo2d' is not the file's first argument"
    "the program after an option on its line|--polls 3 duo2d\n|:1: 'duo2d' is not the file's first argument"
    "a number past its range|duo2d\n--polls 0000000000000000001000000000001\n|:2: bad --polls '0000000000000000001000000000001': expected a whole number from 0 to 1000000000000"
    "a poll past its range|duo2d\n--key 1000000000001:a\n|:2: bad --key '1000000000001:a': expected P:CODE with P from 1 to 1000000000000"
    "an unknown program|pong\n--polls 3\n|:1: unknown program 'pong'"
    "an unknown option|duo2d\n--time 5\n--frob 3\n|:3: unknown option '--frob'"
    "a malformed key|duo2d\n\n# a comment\n--key 1:xyz\n|:4: bad --key '1:xyz'"
    "a key out of range|duo2d\n--key 2:300\n|:2: bad --key '2:300'"
    "a malformed motion|table3d\n--mouse 5:1\n|:2: bad --mouse '5:1'"
    "a truncated line|duo2d\n--time 5\n--polls\n|:3: --polls needs a number"
    "a value cut short|swarm2d\n--key 41\n|:2: bad --key '41'"
    "a value on the next line|duo2d\n--time\n5\n|:2: --time needs a number"
    "a session file naming another|duo2d\n--polls 3 @other.session\n|:2: '@other.session': a session file cannot read another"
    "--every without --gif|duo2d\n--every 3\n|:2: --every needs --gif"
    "a tab inside a line|duo2d\n--polls\t3\n|:2: unknown option '--polls\\t3'"
)
for entry in "${bad_cases[@]}"; do
    IFS='|' read -r what text expected <<<"$entry"
    printf '%b' "$text" >"$session"
    run "@$session"
    expect_bad "$what" "$session$expected"
done

# An option on the command line takes no value from the file after it, nor the reverse.
printf 'duo2d\n--trace\n' >"$session"
run "@$session" "$work/trace.txt"
expect_bad "a file ending in an option" "$session:2: --trace needs a file name"
printf '5\n' >"$session"
run duo2d --polls "@$session"
expect_bad "a value from a file" "--polls needs a number"

# A file with nothing in it is named, whether or not the command line names the program.
printf '# only a comment\r\n\n   \n' >"$session"
for program in "" duo2d; do
    # shellcheck disable=SC2086
    run $program "@$session"
    expect_bad "a file of comments alone${program:+ after $program}" "session file '$session' holds no arguments"
done
: >"$session"
run "@$session"
expect_bad "an empty file" "session file '$session' holds no arguments"
# One program, named once: by the command line or by the file's first argument.
printf 'duo2d\n--polls 3\n' >"$session"
run swarm2d "@$session"
expect_bad "a program on the command line and another in the file" "$session:1: one program only: 'swarm2d' and 'duo2d'"

run "@$work/missing.session"
expect_bad "a missing file" "cannot read session file '$work/missing.session': No such file or directory"
run "@$work"
expect_bad "a directory" "cannot read session file '$work': Is a directory"

# At most 64 MiB: a sparse file of that size, a comment to its end, is read; a byte more
# is refused by its size, unread (zeros would be one word), and a device once it has given
# that much; all before an output is touched.
bound=$((64 * 1024 * 1024))
printf 'duo2d\n--polls 3\n#' >"$work/at.session"
truncate -s "$bound" "$work/at.session"
run "@$work/at.session" --trace "$work/at.trace"
[ "$status" -eq 0 ] && [ -s "$work/at.trace" ] || fail "a session of 64 MiB: status $status ($(cat "$work/err"))"
truncate -s $((bound + 1)) "$work/past.session"
echo kept >"$work/kept.trace"
for file in "$work/at.session" "$work/past.session" /dev/zero; do
    [ "$file" = /dev/zero ] || truncate -s $((bound + 1)) "$file"
    run "@$file" --trace "$work/kept.trace"
    expect_bad "$file past 64 MiB" "session file '$file' is over 64 MiB, the most a session file may hold"
    [ "$(cat "$work/kept.trace")" = kept ] || fail "$file past 64 MiB: the output was touched"
done

finish "all recorder session checks passed"

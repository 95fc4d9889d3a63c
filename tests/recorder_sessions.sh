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

# Bad sessions: status 2, one line naming the file and the line.
bad_cases=(
    "no program|--time 5\n--polls 3\n|:1: no program"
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

run "@$work/missing.session"
expect_bad "a missing file" "cannot read session file '$work/missing.session': No such file or directory"
run "@$work"
expect_bad "a directory" "cannot read session file '$work': Is a directory"

finish "all recorder session checks passed"

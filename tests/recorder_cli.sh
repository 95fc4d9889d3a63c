#!/usr/bin/env bash
# ballsim-record as a command: bad options, the trace on standard output, a run with no
# output, a screen that cannot open, and output files.
# Usage: recorder_cli.sh PATH-TO-BALLSIM-RECORD
. "$(dirname "$0")/recorder_lib.sh"

# Bad command lines: status 2, exactly one line on standard error, nothing on standard output.
bad_cases=(
    ""
    "pong"
    "duo2d --bogus"
    "duo2d --key"
    "duo2d --key 5"
    "duo2d --key 0:esc"
    "duo2d --key 1:256"
    "duo2d --key 1:escapes"
    "duo2d --mouse 1:2"
    "duo2d --polls -3"
    "duo2d --every 0"
    "duo2d --trace $work/missing/trace.txt"
    "duo2d --png $work/missing/page.png"
    "duo2d --gif $work/missing/run.gif"
    "duo2d --trace - --png $work/missing/page.png"
)
for args in "${bad_cases[@]}"; do
    # shellcheck disable=SC2086
    run $args
    expect_bad "'$args'"
done

# Numbers are read by their value, leading zeros and all; one past its range is refused
# with the range it is past.
run duo2d --polls 0000000000000000005 --time 000000000000000000000000007 --trace -
[ "$status" -eq 0 ] || fail "numbers with leading zeros: status $status: $(cat "$work/err")"
[ "$(grep -c '^kbhit ' "$work/out")" -eq 5 ] || fail "--polls 0000000000000000005 is not 5 polls"
range_cases=(
    "--polls 1000000000001|bad --polls '1000000000001': expected a whole number from 0 to 1000000000000"
    "--polls 99999999999999999999999|expected a whole number from 0 to 1000000000000"
    "--time 0004294967296|bad --time '0004294967296': expected a whole number from 0 to 4294967295"
    "--every 0000000000000000000|bad --every '0000000000000000000': expected a whole number from 1 to"
    "--key 1000000000001:a|expected P:CODE with P from 1 to 1000000000000"
    "--key 1:0000000000000000000256|CODE is a number 0 to 255"
    "--mouse 1:1:00000000000000000032768|expected P:DX:DY with P from 1 to 1000000000000 and DX, DY in -32768..32767"
)
for entry in "${range_cases[@]}"; do
    IFS='|' read -r args expected <<<"$entry"
    # shellcheck disable=SC2086
    run duo2d $args --gif "$work/range.gif"
    expect_bad "'$args'" "$expected"
done

# The trace on standard output; Esc read at the second poll ends the program.
run duo2d --key 2:esc --trace -
[ "$status" -eq 0 ] || fail "duo2d --key 2:esc: status $status"
[ -s "$work/err" ] && fail "duo2d --key 2:esc: wrote to standard error"
[ "$(head -n 1 "$work/out")" = "initgraph 0 0 ../bgi" ] || fail "trace does not open with initgraph"
[ "$(tail -n 1 "$work/out")" = "closegraph" ] || fail "trace does not end with closegraph"
[ "$(grep -c '^kbhit ' "$work/out")" -eq 2 ] || fail "expected two kbhit lines"
grep -qx 'getch 27' "$work/out" || fail "Esc was not read"

# The poll limit: status 0, the unanswered poll leaves no line.
run duo2d --polls 3 --trace -
[ "$status" -eq 0 ] || fail "--polls 3: status $status"
[ "$(grep -c '^kbhit ' "$work/out")" -eq 3 ] || fail "--polls 3: expected three kbhit lines"
case "$(tail -n 1 "$work/out")" in kbhit*) fail "--polls 3: the trace ends with a kbhit line" ;; esac

# A run with no output: status 0, nothing written, in its folder or on standard output,
# and one line on standard error that says so.
mkdir "$work/quiet"
(cd "$work/quiet" && "${recorder[@]}" duo2d --polls 10 >"$work/out" 2>"$work/err")
status=$?
[ "$status" -eq 0 ] || fail "no output: status $status"
[ -s "$work/out" ] && fail "no output: wrote to standard output"
if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q "^ballsim-record: the run wrote nothing: no output was asked for" "$work/err"; then
    fail "no output: standard error should be one line saying so, was: $(cat "$work/err")"
fi
[ -z "$(ls -A "$work/quiet")" ] || fail "no output: wrote $(ls -A "$work/quiet")"

# A screen that cannot open: the message on standard output and status 255.
run duo2d --no-graphics
[ "$status" -eq 255 ] || fail "--no-graphics: status $status, expected 255"
printf '\nBGI Error: Graphics not initialized (use %s)\n\n' "'initgraph'" >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "--no-graphics: standard output is not the message"
run duo2d --no-graphics --trace "$work/trace.txt"
[ "$(cat "$work/trace.txt")" = "initgraph 0 0 ../bgi" ] || fail "--no-graphics: trace is not the initgraph line alone"

# Pictures: written, and recognisable by their signatures; refused in a build without them.
if [ "$images_built" = yes ]; then
    run duo2d --polls 5 --png "$work/page.png" --gif "$work/run.gif" --trace "$work/trace.txt"
    [ "$status" -eq 0 ] || fail "pictures: status $status"
    [ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "page.png is not a PNG"
    [ "$(head -c 6 "$work/run.gif")" = "GIF89a" ] || fail "run.gif is not a GIF89a"
    [ "$(tail -c 1 "$work/run.gif" | od -An -tx1 | tr -d ' \n')" = "3b" ] || fail "run.gif has no trailer"
else
    for option in --png --gif; do
        run duo2d --polls 5 "$option" "$work/picture"
        expect_bad "$option without the image libraries" "not in this build"
        [ -e "$work/picture" ] && fail "$option without the image libraries: wrote a file"
    done
fi

finish "all recorder command-line checks passed"

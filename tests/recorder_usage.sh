#!/usr/bin/env bash
# ballsim-record --help and --version, options whose value is missing, key names in any
# case, the short and --option=value forms against the long ones, misspelt options and
# programs, and what a GIF without --polls says. Usage: recorder_usage.sh PATH-TO-BALLSIM-RECORD
. "$(dirname "$0")/recorder_lib.sh"

version=$(sed -n 's/^project(ballsim VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")

# --help and --version: status 0, the text on standard output, nothing on standard error,
# wherever they stand among the arguments.
for args in "--help" "duo2d --help" "--polls 5 --help duo2d" "-h" "duo2d -h" "--version" "table3d --version"; do
    # shellcheck disable=SC2086
    run $args
    [ "$status" -eq 0 ] || fail "'$args': status $status"
    [ -s "$work/err" ] && fail "'$args': wrote to standard error"
    case "$args" in
    *--help* | *-h*)
        [ "$(head -n 1 "$work/out")" = "Usage: ballsim-record PROGRAM [OPTIONS]" ] || fail "'$args': no usage line"
        for option in --key --mouse --time --no-mouse --no-graphics --polls --trace --png --gif --every --lab \
            --balls --impacts \
            "-h, --help" --version @FILE; do
            grep -q -- "^ *$option" "$work/out" || fail "'$args' does not list $option"
        done
        long=$(awk 'length > 80' "$work/out")
        [ -z "$long" ] || fail "'$args': lines over 80 columns: $long"
        ;;
    *) [ "$(cat "$work/out")" = "ballsim-record $version" ] || fail "'$args': prints '$(cat "$work/out")'" ;;
    esac
done

# An option without its value is named, at the end and before another option.
missing_cases=(
    "--key|P:CODE" "--mouse|P:DX:DY" "--time|a number" "--polls|a number" "--every|a number"
    "--trace|a file name" "--png|a file name" "--gif|a file name" "--lab|a file name"
    "--balls|a file name" "--impacts|a file name"
)
for entry in "${missing_cases[@]}"; do
    IFS='|' read -r option value <<<"$entry"
    for after in "" "--no-mouse" "--trace -"; do
        # shellcheck disable=SC2086
        (cd "$work" && "${recorder[@]}" duo2d "$option" $after >out 2>err)
        status=$?
        expect_bad "$option followed by '$after'" "$option needs $value"
    done
done
(cd "$work" && "${recorder[@]}" duo2d --png --gif >out 2>err)
status=$?
expect_bad "--png --gif" "--png needs a file name"
[ -e "$work/--gif" ] && fail "--png --gif wrote a file named --gif"

# Key names in any case; a single letter keeps its own code.
key_cases=("esc|27" "ESC|27" "Esc|27" "escape|27" "Escape|27" "enter|13" "eNtEr|13" "return|13" "RETURN|13"
    "space|32" "SPACE|32" "tab|9" "Tab|9" "backspace|8" "BackSpace|8" "a|97" "A|65" "z|122" "0|0")
for entry in "${key_cases[@]}"; do
    IFS='|' read -r name code <<<"$entry"
    run duo2d --key "1:$name" --polls 1 --trace -
    [ "$status" -eq 0 ] || fail "--key 1:$name: status $status"
    grep -qx "getch $code" "$work/out" || fail "--key 1:$name does not read $code"
done
for name in escapes es 1a AA "é" ret tabs back-space; do
    run duo2d --key "1:$name"
    expect_bad "--key 1:$name" "bad --key"
done

# The forms people type against the long ones: the same status, the same standard output
# and error, the same bytes in every file written. F stands for a file of the run's own folder.
# SHORT FORM | LONG FORM
form_cases=(
    "-h|--help"
    "duo2d -h --polls=3|duo2d --help --polls 3"
    "duo2d --polls=10 --trace=-|duo2d --polls 10 --trace -"
    "swarm2d --key=5:return --polls=10 --trace -|swarm2d --key 5:13 --polls 10 --trace -"
    "table3d --key=2:SPACE --key=3:Space --mouse=4:5:-5 --time=9 --polls=8 --trace=F|table3d --key 2:32 --key 3:32 --mouse 4:5:-5 --time 9 --polls 8 --trace F"
    "@S --polls=20 --lab=F|@S --polls 20 --lab F"
)
[ "$images_built" = yes ] && form_cases+=(
    "duo2d --polls=30 --gif=F --every=2|duo2d --polls 30 --gif F --every 2"
    "duo3d --key=20:escape --png=F|duo3d --key 20:27 --png F"
)
printf 'swarm2d\n--time=7\n--key=3:Enter\n' >"$work/S"
for entry in "${form_cases[@]}"; do
    IFS='|' read -r short long <<<"$entry"
    for form in short long; do
        rm -rf "$work/$form" && mkdir "$work/$form"
        args=${!form}
        args=${args//F/$work/$form/file}
        args=${args//@S/@$work/S}
        # shellcheck disable=SC2086
        (cd "$work/$form" && "${recorder[@]}" $args >stdout 2>stderr; echo "$?" >status)
    done
    [ "$(cat "$work/long/status")" = 0 ] || fail "'$long': status $(cat "$work/long/status"): $(cat "$work/long/stderr")"
    for f in status stdout stderr file; do
        [ -e "$work/long/$f" ] || continue
        cmp -s "$work/short/$f" "$work/long/$f" || fail "'$short' and '$long' differ in $f"
    done
    [ -s "$work/long/stdout" ] || [ -e "$work/long/file" ] || fail "'$long' wrote nothing to compare"
done

# A misspelt option or program names the ones nearest to it, or none (a program that is
# near none is answered with the list); a value where none is taken is refused.
# ARGS | what the one line on standard error says
misspelt_cases=(
    "swarm2x --polls 1|unknown program 'swarm2x'; did you mean swarm2d?"
    "DUO2D|unknown program 'DUO2D'; did you mean duo2d?"
    "duo4d|unknown program 'duo4d'; did you mean duo2d or duo3d?"
    "pong|unknown program 'pong': one of duo2d swarm2d duo3d swarm3d crowd3d table3d"
    "duo2d --pols 10|unknown option '--pols'; did you mean --polls?"
    "duo2d --pols=10|unknown option '--pols'; did you mean --polls?"
    "duo2d --gif=|--gif needs a file name"
    "duo2d --Trace -|unknown option '--Trace'; did you mean --trace?"
    "duo2d --evrey 2|unknown option '--evrey'; did you mean --every?"
    "duo2d --no|unknown option '--no'; did you mean --no-mouse or --no-graphics?"
    "duo2d --help=all|--help takes no value: '--help=all'"
    "duo2d --no-mouse=1|--no-mouse takes no value: '--no-mouse=1'"
)
for entry in "${misspelt_cases[@]}"; do
    IFS='|' read -r args expected <<<"$entry"
    # shellcheck disable=SC2086
    run $args
    expect_bad "'$args'" "$expected"
done
run duo2d --bogus
expect_bad "--bogus" "unknown option '--bogus'"
grep -q "did you mean" "$work/err" && fail "--bogus is near no option: $(cat "$work/err")"

# A GIF without --polls says at the end how many images it holds and how long they play,
# and where the run went on to the default limit, that it did; with --polls it says nothing.
if [ "$images_built" = yes ]; then
    run duo2d --key 30:esc --gif "$work/note.gif" --every 3
    [ "$status" -eq 0 ] || fail "a GIF without --polls: status $status"
    [ "$(cat "$work/err")" = "ballsim-record: '$work/note.gif': 10 images that play for 0.50 s" ] ||
        fail "a GIF without --polls says: $(cat "$work/err")"
    run duo2d --gif "$work/note.gif" --every 20000
    [ "$(cat "$work/err")" = "ballsim-record: '$work/note.gif': 5 images that play for 27 min 46.67 s; the run ended at the default --polls 100000" ] ||
        fail "a GIF to the default limit says: $(cat "$work/err")"
    run duo2d --key 30:esc --gif "$work/note.gif" --polls 100
    [ -s "$work/err" ] && fail "a GIF with --polls says: $(cat "$work/err")"
    printf 'duo2d\n--polls 40\n' >"$work/polls.session"
    run @"$work/polls.session" --gif "$work/note.gif"
    [ -s "$work/err" ] && fail "a GIF with --polls in its session file says: $(cat "$work/err")"
fi

finish "all recorder usage checks passed"

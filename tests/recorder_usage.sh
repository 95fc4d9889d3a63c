#!/usr/bin/env bash
# ballsim-record --help and --version, options whose value is missing, and key names in
# any case. Usage: recorder_usage.sh PATH-TO-BALLSIM-RECORD
. "$(dirname "$0")/recorder_lib.sh"

version=$(sed -n 's/^project(ballsim VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")

# --help and --version: status 0, the text on standard output, nothing on standard error,
# wherever they stand among the arguments.
for args in "--help" "duo2d --help" "--polls 5 --help duo2d" "--version" "table3d --version"; do
    # shellcheck disable=SC2086
    run $args
    [ "$status" -eq 0 ] || fail "'$args': status $status"
    [ -s "$work/err" ] && fail "'$args': wrote to standard error"
    case "$args" in
    *--help*)
        [ "$(head -n 1 "$work/out")" = "Usage: ballsim-record PROGRAM [OPTIONS]" ] || fail "'$args': no usage line"
        for option in --key --mouse --time --no-mouse --no-graphics --polls --trace --png --gif --every --lab \
            --help --version @FILE; do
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
key_cases=("esc|27" "ESC|27" "Esc|27" "enter|13" "eNtEr|13" "space|32" "SPACE|32" "a|97" "A|65" "z|122" "0|0")
for entry in "${key_cases[@]}"; do
    IFS='|' read -r name code <<<"$entry"
    run duo2d --key "1:$name" --polls 1 --trace -
    [ "$status" -eq 0 ] || fail "--key 1:$name: status $status"
    grep -qx "getch $code" "$work/out" || fail "--key 1:$name does not read $code"
done
for name in escape es 1a AA "é"; do
    run duo2d --key "1:$name"
    expect_bad "--key 1:$name" "bad --key"
done

finish "all recorder usage checks passed"

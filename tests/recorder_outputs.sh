#!/usr/bin/env bash
# ballsim-record's outputs: two that are one file, standard output by any name, the session
# file read, pipes named by path, an append-only folder, a rejected run beside an existing
# file, write errors on a full device and at a file-size limit, a run stopped by a signal,
# and control characters in every option. Usage: recorder_outputs.sh PATH-TO-BALLSIM-RECORD
. "$(dirname "$0")/recorder_lib.sh"

outputs=(--trace --lab --balls --impacts)
[ "$images_built" = yes ] && outputs+=(--png --gif)

# folder_is DIR WHAT NAMES...: DIR holds exactly NAMES, hidden files included
folder_is() {
    local dir=$1 what=$2
    shift 2
    local expected got
    expected=$(printf '%s\n' "$@" | sort)
    got=$(ls -A "$dir" | sort)
    [ "$got" = "$expected" ] || fail "$what: the folder holds '$(echo $got)', expected '$*'"
}

fresh() {
    rm -rf "$work/d"
    mkdir "$work/d"
    echo precious >"$work/d/kept"
}

kept_intact() {
    [ "$(cat "$work/d/kept")" = precious ] || fail "$1: the earlier file lost its bytes"
}

# Two outputs that are one file: plain, spelt another way, through a symbolic link.
for ((i = 0; i < ${#outputs[@]}; ++i)); do
    for ((j = i + 1; j < ${#outputs[@]}; ++j)); do
        a=${outputs[i]} b=${outputs[j]}
        fresh
        run duo2d --polls 30 "$a" "$work/d/new" "$b" "$work/d/new"
        expect_bad "$a and $b on one new file" "are one file"
        folder_is "$work/d" "$a and $b on one new file" kept
        run duo2d --polls 30 "$a" "$work/d/kept" "$b" "$work/d/../d/kept"
        expect_bad "$a and $b on one file spelt two ways" "are one file"
        ln -s kept "$work/d/link"
        run duo2d --polls 30 "$a" "$work/d/link" "$b" "$work/d/kept"
        expect_bad "$a and $b through a symbolic link" "are one file"
        kept_intact "$a and $b on one file"
        folder_is "$work/d" "$a and $b on one file" kept link
    done
done
for pair in "- -" "- /dev/stdout" "/dev/fd/1 /proc/self/fd/1" "/dev/stdout -"; do
    read -r a b <<<"$pair"
    run duo2d --trace "$a" --lab "$b"
    expect_bad "--trace $a --lab $b" "both write to standard output"
done

# An output that is the session file read, by any name, is refused and the file kept.
printf 'duo2d\n--polls 3\n' >"$work/run.session"
cp "$work/run.session" "$work/played"
ln "$work/run.session" "$work/hard.session"
for option in "${outputs[@]}"; do
    for name in run.session ../"$(basename "$work")"/run.session hard.session; do
        run "@$work/run.session" "$option" "$work/$name"
        expect_bad "@run.session $option $name" "is the session file read by '@$work/run.session'"
    done
done
cmp -s "$work/run.session" "$work/played" || fail "the session file read was written over"

# Pipes and descriptors named by path are written directly, as standard output is: the
# same bytes; a file behind a descriptor is written where the descriptor stands.
"${recorder[@]}" duo2d --polls 30 --trace - >"$work/direct" || fail "--trace - failed"
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 /dev/fd/3; do
    "${recorder[@]}" duo2d --polls 30 --trace "$name" 3>&1 | cat >"$work/piped"
    cmp -s "$work/piped" "$work/direct" || fail "--trace $name into a pipe is not --trace -"
done
"${recorder[@]}" duo2d --polls 30 --trace >(cat >"$work/piped")
wait $! # the process substitution's cat
cmp -s "$work/piped" "$work/direct" || fail "--trace >(cat) is not --trace -"
mkfifo "$work/fifo"
cat "$work/fifo" >"$work/piped" &
"${recorder[@]}" duo2d --polls 30 --trace "$work/fifo" || fail "--trace FIFO failed"
wait $!
cmp -s "$work/piped" "$work/direct" || fail "--trace FIFO is not --trace -"
echo before >"$work/appended"
"${recorder[@]}" duo2d --polls 30 --trace /dev/stdout >>"$work/appended"
cmp -s "$work/appended" <(echo before; cat "$work/direct") || fail "--trace /dev/stdout >>FILE does not append"

# A folder that keeps its names (append-only) is refused before anything is written there,
# where chattr can make one.
fresh
if chattr +a "$work/d" 2>/dev/null; then
    for option in "${outputs[@]}"; do
        run duo2d --polls 30 "$option" "$work/d/kept"
        expect_bad "$option in an append-only folder" "its folder is append-only"
        folder_is "$work/d" "$option in an append-only folder" kept
    done
    chattr -a "$work/d"
else
    echo "note: chattr +a is refused here: no append-only folder tried"
fi
run duo2d --balls - --impacts -
expect_bad "--balls - --impacts -" "both write to standard output"

# A run refused for a bad output, or any other bad option, touches none of the others.
for good in "${outputs[@]}"; do
    for bad in "--png $work/d/missing/x.png" "--trace $work/d" "--lab $work/d/kept/x" "--key 0:esc" "--bogus"; do
        [ "${bad%% *}" = "$good" ] && continue
        fresh
        # shellcheck disable=SC2086
        run duo2d --polls 30 "$good" "$work/d/kept" $bad
        expect_bad "$good beside $bad"
        kept_intact "$good beside $bad"
        folder_is "$work/d" "$good beside $bad" kept
    done
done

# Write errors: status 2, one line, the target as it was.
for option in "${outputs[@]}"; do
    run duo2d --polls 300 "$option" /dev/full
    expect_bad "$option /dev/full" "No space left on device"
done
"${recorder[@]}" duo2d --polls 300 --trace - >/dev/full 2>"$work/err"
[ $? -eq 2 ] || fail "--trace - on a full standard output: status is not 2"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "--trace - on a full standard output: not one line"
for option in --trace --lab --balls --gif; do
    [ "$option" = --gif ] && [ "$images_built" = no ] && continue
    fresh
    # a limit of 2 KiB on the files this process writes, and no signal for going past it
    (ulimit -f 2 && trap '' XFSZ && exec "${recorder[@]}" duo2d --polls 3000 "$option" "$work/d/kept") \
        >"$work/out" 2>"$work/err"
    status=$?
    expect_bad "$option at a file-size limit" "File too large"
    kept_intact "$option at a file-size limit"
    folder_is "$work/d" "$option at a file-size limit" kept
done

# A run stopped midway by a signal leaves no partial file, and the earlier one intact.
# Job control gives the background run its own process group, in which SIGINT is not ignored.
for signal in INT TERM KILL; do
    fresh
    set -m
    "${recorder[@]}" duo2d --polls 1000000000 --lab "$work/d/kept" --trace "$work/d/new" >/dev/null 2>&1 &
    pid=$!
    set +m
    # Until the outputs are open: a run stopped midway, not before it began (60 s at most,
    # as a sanitizer or an emulator on a loaded machine can take long to start it).
    end=$((SECONDS + 60))
    until ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$work/d/"; do
        [ "$SECONDS" -lt "$end" ] || fatal "SIG$signal midway: the run opened no output in 60 s"
        sleep 0.05
    done
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "SIG$signal midway: status $status, expected $expected"
    kept_intact "SIG$signal midway"
    folder_is "$work/d" "SIG$signal midway" kept
done

# Control characters in any option or name are quoted, and the message stays one line.
nl=$'\n'
control_cases=(
    "duo2d${nl}x"
    "duo2d --key 1:${nl}5"
    "duo2d --mouse 1:2${nl}:3"
    "duo2d --time 1${nl}2"
    "duo2d --polls 9${nl}"
    "duo2d --every ${nl}2"
    "duo2d --bo${nl}gus"
    "duo2d --trace $work/no${nl}folder/t"
    "duo2d --lab $work/no${nl}folder/l"
)
for line in "${control_cases[@]}"; do
    IFS=' ' read -r -a args <<<"${line//$nl/@NL@}"
    args=("${args[@]//@NL@/$nl}")
    run "${args[@]}"
    expect_bad "${line//$nl/\\n}" '\n'
done

finish "all recorder output checks passed"

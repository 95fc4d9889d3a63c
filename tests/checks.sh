# Shared by the shell tests, sourced: a scratch folder $work removed at exit, fail to count
# a failure and go on, and verdict to end the script on the count.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail TEXT: one failure, said in a line
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# verdict TEXT: status 1 with the number of failures, or TEXT when there were none
verdict() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "$1"
}

# Shared by the shell tests, sourced: a scratch folder $work removed at exit, and three
# words for the outcome. fail: a check failed, the script goes on to the next; fatal: a
# failure after which nothing more can be checked, the script ends; finish: the verdict
# that ends every script, with the count of failures.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail TEXT: one failure, said in a line
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# fatal TEXT: one failure, said in a line, and the script ends with the verdict. Never
# called inside $(...), whose subshell it would end instead.
fatal() {
    fail "$@"
    echo "(the test cannot go on)"
    finish
}

# finish [TEXT]: ends the script, with status 1 and the number of failures, or with
# status 0 and TEXT when there were none
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "${1:-passed}"
    exit 0
}

#!/usr/bin/env bash
# The golden pictures: each line of tests/golden/pictures is recorded as a PNG into OUT and
# its pixels compared with tests/golden/NAME.png. A picture that differs stays in OUT as
# NAME_actual.png, with NAME_diff.png beside it (the golden faded, the differing pixels
# red). With --update the goldens whose pixels differ are replaced, on purpose.
#   golden.sh [--update] OUT [EMULATOR...] PATH-TO-BALLSIM-RECORD
set -u
here=$(cd "$(dirname "$0")" && pwd)
update=0
[ "${1:-}" = "--update" ] && { update=1; shift; }
[ $# -ge 2 ] || { echo "usage: golden.sh [--update] OUT [EMULATOR...] PATH-TO-BALLSIM-RECORD" >&2; exit 2; }
out=$1
shift
recorder=("$@")
. "$here/checks.sh"
command -v compare >/dev/null || fatal "ImageMagick's compare is not installed (scripts/deps --test)"
mkdir -p "$out" || fatal "cannot make $out"

while read -r name args; do
    case "$name" in '' | '#'*) continue ;; esac
    golden="$here/golden/$name.png" actual="$out/${name}_actual.png" diff="$out/${name}_diff.png"
    rm -f "$actual" "$diff"
    # shellcheck disable=SC2086 # the arguments are words on purpose
    if ! "${recorder[@]}" $args --png "$actual" </dev/null; then
        fail "$name: the recorder failed on: $args"
        continue
    fi
    # compare prints the number of differing pixels; its status is 0 when there are none
    # and 2 when it cannot compare (a missing golden, another size).
    if [ -f "$golden" ] && compare -metric AE "$golden" "$actual" "$diff" 2>"$out/$name.count"; then
        rm -f "$actual" "$diff" "$out/$name.count"
        continue
    fi
    if [ "$update" -eq 1 ]; then
        cp "$actual" "$golden" && echo "renewed tests/golden/$name.png"
        rm -f "$actual" "$diff" "$out/$name.count"
        continue
    fi
    if [ -f "$golden" ]; then
        fail "$name: $(cat "$out/$name.count") pixels differ from tests/golden/$name.png"
    else
        fail "$name: there is no tests/golden/$name.png"
    fi
    echo "      new picture: $actual"
    [ -f "$diff" ] && echo "      differences: $diff"
done <"$here/golden/pictures"

[ "$failures" -eq 0 ] || [ "$update" -eq 1 ] || echo "golden pictures differ; if the change is meant, renew them with scripts/gifs --update"
[ "$update" -eq 1 ] && finish "the golden pictures are up to date"
finish "every golden picture matches"

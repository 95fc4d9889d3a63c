#!/usr/bin/env bash
# docs/ holds exactly the pictures scripts/gifs makes: the same files, byte for byte (its
# pages, *.md, are written by hand). The pictures are made into OUT; for one that differs,
# the first frame that differs is compared and OUT/NAME_diff.png shows where (the
# checked-in frame faded, the differing pixels red).
#   docs_pictures.sh OUT [EMULATOR...] PATH-TO-BALLSIM-RECORD
# (with ballsim-closeup beside the recorder, for the close-ups)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: docs_pictures.sh OUT [EMULATOR...] PATH-TO-BALLSIM-RECORD" >&2; exit 2; }
out=$1
shift
. "$root/tests/checks.sh"
rm -rf "$out"
"$root/scripts/gifs" --out "$out" "$@" </dev/null || fatal "scripts/gifs failed"

# Per frame, the digest of the whole picture as it is shown (each frame drawn over the last).
frame_digests() { convert "$1" -coalesce -format '%#\n' info:; }

for made in "$out"/*; do
    name=$(basename "$made")
    [ -e "$root/docs/$name" ] || fail "scripts/gifs makes $name, which docs/ lacks: $made"
done
for kept in "$root"/docs/*; do
    name=$(basename "$kept")
    [[ $name == *.md ]] && continue
    made="$out/$name"
    if [ ! -e "$made" ]; then
        fail "docs/$name is not made by scripts/gifs"
        continue
    fi
    cmp -s "$kept" "$made" && continue
    case "$name" in
    *.gif)
        mapfile -t want < <(frame_digests "$kept")
        mapfile -t got < <(frame_digests "$made")
        k=0
        while [ "$k" -lt "${#want[@]}" ] && [ "$k" -lt "${#got[@]}" ] && [ "${want[$k]}" = "${got[$k]}" ]; do
            k=$((k + 1))
        done
        if [ "$k" -lt "${#want[@]}" ] && [ "$k" -lt "${#got[@]}" ]; then
            diff="$out/${name%.gif}_diff.png" frames="$out/${name%.gif}_frames"
            mkdir -p "$frames"
            convert "$kept" -coalesce "$frames/kept-%d.png"
            convert "$made" -coalesce "$frames/made-%d.png"
            pixels=$(compare -metric AE "$frames/kept-$k.png" "$frames/made-$k.png" "$diff" 2>&1)
            rm -rf "$frames"
            fail "docs/$name: frame $((k + 1)) of ${#want[@]} differs in $pixels pixels; new picture $made, differences $diff"
        elif [ "${#want[@]}" -ne "${#got[@]}" ]; then
            fail "docs/$name: ${#want[@]} frames, scripts/gifs makes ${#got[@]}; new picture $made"
        else
            fail "docs/$name: the same frames in other bytes; new picture $made"
        fi
        ;;
    *) fail "docs/$name differs from what scripts/gifs makes: $made" ;;
    esac
done

[ "$failures" -eq 0 ] || echo "pictures of docs/ are not what scripts/gifs makes; record them with scripts/gifs"
finish "docs/ holds exactly what scripts/gifs makes"

#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR) under two prefixes: the file list,
# the desktop entries and the metainfo as their validators see them, the icons' sizes,
# and both manual pages rendered by man without a warning.
# Usage: staged.sh BUILD_DIR VERSION
set -u
build=${1:?usage: staged.sh BUILD_DIR VERSION}
version=${2:?usage: staged.sh BUILD_DIR VERSION}
. "$(dirname "$0")/../checks.sh"
for tool in desktop-file-validate appstreamcli man identify; do
    command -v "$tool" >/dev/null || fatal "$tool is not installed (scripts/deps --test)"
done

programs="duo2d swarm2d duo3d swarm3d crowd3d table3d"
sizes="16 32 48 64 128 256"

# What the install puts in place, below the prefix.
for p in $programs ballsim-record; do echo "bin/$p"; done >"$work/expected"
{
    for p in $programs; do echo "share/applications/org.ballsim.$p.desktop"; done
    for s in $sizes; do
        for p in $programs; do echo "share/icons/hicolor/${s}x$s/apps/org.ballsim.$p.png"; done
    done
    echo share/doc/ballsim/LICENSE
    echo share/doc/ballsim/README.md
    echo share/man/man1/ballsim-record.1
    echo share/man/man7/ballsim.7
    echo share/metainfo/org.ballsim.ballsim.metainfo.xml
} >>"$work/expected"
sort -o "$work/expected" "$work/expected"

for prefix in /usr /opt/ballsim; do
    stage=$work/stage$(echo "$prefix" | tr / _)
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { fail "cmake --install --prefix $prefix failed: $(tail -n 3 "$work/install.log")"; continue; }
    [ -d "$stage$prefix" ] || { fail "nothing was installed under DESTDIR$prefix"; continue; }
    (cd "$stage$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/found"
    diff "$work/expected" "$work/found" >"$work/diff" || fail "files under $prefix (- missing, + unexpected):
$(grep '^[<>]' "$work/diff" | sed 's/^</-/; s/^>/+/')"
    outside=$(cd "$stage" && find . ! -type d | grep -v "^\.$prefix/")
    [ -z "$outside" ] || fail "files outside the prefix $prefix: $outside"
done
root=$work/stage_usr/usr

for entry in "$root"/share/applications/*.desktop; do
    # Hints (such as two main categories, which Education;Science;Physics; has) are advice.
    desktop-file-validate "$entry" >"$work/validate" 2>&1
    status=$?
    problems=$(grep -v ': hint: ' "$work/validate")
    if [ "$status" != 0 ] || [ -n "$problems" ]; then
        fail "desktop-file-validate $(basename "$entry"): $problems"
    fi
    name=$(basename "$entry" .desktop)
    name=${name#org.ballsim.}
    grep -qx "Exec=$name" "$entry" || fail "$(basename "$entry") does not run $name"
    grep -qx "Icon=org.ballsim.$name" "$entry" || fail "$(basename "$entry") does not name its icon"
    grep -qx "Categories=Education;Science;Physics;" "$entry" || fail "$(basename "$entry"): other categories"
done

metainfo=$root/share/metainfo/org.ballsim.ballsim.metainfo.xml
if appstreamcli validate --no-net --pedantic "$metainfo" >"$work/validate" 2>&1; then
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
    for p in $programs; do
        grep -q "<binary>$p</binary>" "$metainfo" || fail "the metainfo does not provide $p"
        grep -q "<launchable type=\"desktop-id\">org.ballsim.$p.desktop</launchable>" "$metainfo" ||
            fail "the metainfo does not launch $p"
    done
else
    fail "appstreamcli validate: $(cat "$work/validate")"
fi

for s in $sizes; do
    for p in $programs; do
        icon=$root/share/icons/hicolor/${s}x$s/apps/org.ballsim.$p.png
        [ -f "$icon" ] || continue
        got=$(identify -format '%m %wx%h' "$icon" 2>&1)
        [ "$got" = "PNG ${s}x$s" ] || fail "$(basename "$icon") at $s px is '$got'"
    done
done
# Each icon shows its program's picture: not a blank square, and not another program's.
if [ "$(cd "$root/share/icons/hicolor/64x64/apps" && md5sum ./*.png | cut -d' ' -f1 | sort -u | wc -l)" != 6 ]; then
    fail "two programs have the same icon"
fi
for p in $programs; do
    icon=$root/share/icons/hicolor/64x64/apps/org.ballsim.$p.png
    [ -f "$icon" ] || continue
    colours=$(identify -format '%k' "$icon")
    [ "$colours" -gt 2 ] || fail "the icon of $p has $colours colours: it shows nothing"
done

# Both pages render without a warning, and hold what they must.
render() { # render PAGE: the page as text in $work/page, warnings in $work/warnings
    MANWIDTH=80 man --warnings -l "$1" >"$work/page" 2>"$work/warnings"
    status=$?
    [ "$status" = 0 ] || fail "man -l $(basename "$1"): status $status"
    [ -s "$work/warnings" ] && fail "man --warnings -l $(basename "$1"): $(cat "$work/warnings")"
}
render "$root/share/man/man7/ballsim.7"
for word in $programs KEYS WINDOW OPTIONS Esc Enter space Alt+Enter --help --version ballsim-record\(1\); do
    grep -qF -- "$word" "$work/page" || fail "ballsim(7) does not mention $word"
done
render "$root/share/man/man1/ballsim-record.1"
# Every option of the recorder's --help is in its page, since the page is made from it.
"$root/bin/ballsim-record" --help >"$work/help" 2>&1 || fail "ballsim-record --help: $(cat "$work/help")"
for option in $(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u); do
    grep -qF -- "$option" "$work/page" || fail "ballsim-record(1) does not mention $option"
done
grep -qF "ballsim-record $version" "$work/page" || fail "ballsim-record(1) does not name version $version"

finish "install: $(wc -l <"$work/expected") files under each prefix, entries, metainfo, icons and pages valid"

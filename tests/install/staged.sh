#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR) under two prefixes: the file list,
# the desktop entries and the metainfo as their validators see them, with not even a
# hint; the icons' sizes, and enough of each small icon drawn to be seen; every manual
# page rendered by man without a warning, `man ballsim` the launcher's and `man PROGRAM`
# ballsim(7).
# Usage: staged.sh BUILD_DIR VERSION
set -u
build=${1:?usage: staged.sh BUILD_DIR VERSION}
version=${2:?usage: staged.sh BUILD_DIR VERSION}
. "$(dirname "$0")/../checks.sh"
for tool in desktop-file-validate appstreamcli man identify convert; do
    command -v "$tool" >/dev/null || fatal "$tool is not installed (scripts/deps --test)"
done

programs="duo2d swarm2d duo3d swarm3d crowd3d table3d"
sizes="16 24 32 48 64 128 256"
small_sizes="16 24 32"

# What the install puts in place, below the prefix.
for p in ballsim $programs ballsim-record; do echo "bin/$p"; done >"$work/expected"
{
    for p in ballsim $programs; do echo "share/applications/org.ballsim.$p.desktop"; done
    for s in $sizes; do
        for p in ballsim $programs; do echo "share/icons/hicolor/${s}x$s/apps/org.ballsim.$p.png"; done
    done
    echo share/doc/ballsim/LICENSE
    echo share/doc/ballsim/README.md
    echo share/man/man1/ballsim.1
    echo share/man/man1/ballsim-record.1
    for p in $programs; do echo "share/man/man1/$p.1"; done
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

# Every entry as the validator sees it: not a line, not even a hint (two main categories
# would put a program in a menu twice).
for entry in "$root"/share/applications/*.desktop; do
    desktop-file-validate "$entry" >"$work/validate" 2>&1
    status=$?
    if [ "$status" != 0 ] || [ -s "$work/validate" ]; then
        fail "desktop-file-validate $(basename "$entry"), status $status: $(cat "$work/validate")"
    fi
done
# One entry is shown, the launcher's, with each program as an action; each program's own
# entry is hidden but names its icon and its window's class, so that a dock matches them.
# The window test holds each class against the window's WM_CLASS.
shown=$(grep -L '^NoDisplay=true$' "$root"/share/applications/*.desktop | xargs -n 1 basename)
[ "$shown" = org.ballsim.ballsim.desktop ] || fail "the entries a menu shows are '$(echo $shown)', not the launcher's alone"
launcher=$root/share/applications/org.ballsim.ballsim.desktop
for line in Exec=ballsim Icon=org.ballsim.ballsim StartupWMClass=ballsim "Actions=$(echo $programs | tr ' ' ';');"; do
    grep -qxF "$line" "$launcher" || fail "the launcher's entry has no line $line"
done
for p in $programs; do
    entry=$root/share/applications/org.ballsim.$p.desktop
    for line in "Exec=$p" "Icon=org.ballsim.$p" "StartupWMClass=$p" NoDisplay=true; do
        grep -qxF "$line" "$entry" || fail "$(basename "$entry") has no line $line"
    done
    action=$(sed -n "/^\[Desktop Action $p\]\$/,/^\[/p" "$launcher")
    grep -qx "Exec=$p" <<<"$action" && grep -qx "Icon=org.ballsim.$p" <<<"$action" ||
        fail "the launcher's action $p does not run $p with its icon: $action"
done

# The metainfo as the validator sees it, pedantic, with nothing to say but success.
metainfo=$root/share/metainfo/org.ballsim.ballsim.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/validate" 2>&1
status=$?
said=$(grep -v '^✔ Validation was successful\.$' "$work/validate")
if [ "$status" = 0 ] && [ -z "$said" ]; then
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
    for p in ballsim $programs ballsim-record; do
        grep -q "<binary>$p</binary>" "$metainfo" || fail "the metainfo does not provide $p"
    done
    [ "$(grep -c '<launchable' "$metainfo")" = 1 ] &&
        grep -q '<launchable type="desktop-id">org.ballsim.ballsim.desktop</launchable>' "$metainfo" ||
        fail "the metainfo should launch the launcher's entry alone: $(grep '<launchable' "$metainfo")"
else
    fail "appstreamcli validate, status $status: $(cat "$work/validate")"
fi

for s in $sizes; do
    for p in ballsim $programs; do
        icon=$root/share/icons/hicolor/${s}x$s/apps/org.ballsim.$p.png
        [ -f "$icon" ] || continue
        got=$(identify -format '%m %wx%h' "$icon" 2>&1)
        [ "$got" = "PNG ${s}x$s" ] || fail "$(basename "$icon") at $s px is '$got'"
    done
done
# Each icon shows its program's picture: not a blank square, and not another program's.
if [ "$(cd "$root/share/icons/hicolor/64x64/apps" && md5sum ./*.png | cut -d' ' -f1 | sort -u | wc -l)" != 7 ]; then
    fail "two programs, or a program and the launcher, have the same icon"
fi
for p in $programs; do
    icon=$root/share/icons/hicolor/64x64/apps/org.ballsim.$p.png
    [ -f "$icon" ] || continue
    colours=$(identify -format '%k' "$icon")
    [ "$colours" -gt 2 ] || fail "the icon of $p has $colours colours: it shows nothing"
done
# A small icon is seen when enough of it stands out from its background (its commonest
# colour): at least 10 % of its pixels, each off the background by more than a quarter
# of full scale. Lines one pixel wide scaled down as they are stay below it, as a grey
# haze: 0 to 9 % of the pixels of the programs' 16 and 32 px icons.
for s in $small_sizes; do
    for p in ballsim $programs; do
        icon=$root/share/icons/hicolor/${s}x$s/apps/org.ballsim.$p.png
        [ -f "$icon" ] || continue
        background=$(convert "$icon" -format %c histogram:info:- | sort -rn | head -n 1 | grep -o '#[0-9A-Fa-f]*' | head -n 1)
        seen=$(convert "$icon" -alpha off -fuzz 25% -fill black -opaque "$background" -fill white +opaque black \
            -format '%[fx:round(1000 * mean)]' info:)
        [ "$seen" -ge 100 ] || fail "the $s px icon of $p: $((seen / 10)).$((seen % 10)) % of it stands out from its background $background, under 10 %"
    done
done

# Both pages render without a warning, and hold what they must.
render() { # render PAGE: the page as text in $work/page, warnings in $work/warnings
    MANWIDTH=80 man --warnings -l "$1" >"$work/page" 2>"$work/warnings"
    status=$?
    [ "$status" = 0 ] || fail "man -l $(basename "$1"): status $status"
    [ -s "$work/warnings" ] && fail "man --warnings -l $(basename "$1"): $(cat "$work/warnings")"
}
for page in $(cd "$root/share/man" && find . -type f | sort); do
    render "$root/share/man/$page"
done
render "$root/share/man/man7/ballsim.7"
for word in $programs KEYS WINDOW OPTIONS Esc Enter space Alt+Enter --help --version ballsim\(1\) ballsim-record\(1\); do
    grep -qF -- "$word" "$work/page" || fail "ballsim(7) does not mention $word"
done
# `man ballsim` finds the launcher's page, which points to the programs'.
found=$(man -M "$root/share/man" -w ballsim 2>&1)
[ "$found" = "$root/share/man/man1/ballsim.1" ] || fail "man ballsim finds '$found', not ballsim(1)"
render "$root/share/man/man1/ballsim.1"
# `man PROGRAM` is ballsim(7), through a link.
for p in $programs; do
    found=$(man -M "$root/share/man" -w "$p" 2>&1)
    [ "$found" = "$root/share/man/man7/ballsim.7" ] || fail "man $p finds '$found', not ballsim(7)"
done
for word in $programs Esc --help --version ballsim\(7\) ballsim-record\(1\); do
    grep -qF -- "$word" "$work/page" || fail "ballsim(1) does not mention $word"
done
render "$root/share/man/man1/ballsim-record.1"
# Every option of the recorder's --help is in its page, since the page is made from it.
"$root/bin/ballsim-record" --help >"$work/help" 2>&1 || fail "ballsim-record --help: $(cat "$work/help")"
for option in $(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u); do
    grep -qF -- "$option" "$work/page" || fail "ballsim-record(1) does not mention $option"
done
grep -qF "ballsim-record $version" "$work/page" || fail "ballsim-record(1) does not name version $version"

finish "install: $(wc -l <"$work/expected") files under each prefix, entries, metainfo, icons and pages valid"

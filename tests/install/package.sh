#!/usr/bin/env bash
# The Debian package: cpack builds it, dpkg installs it, the installed recorder found on
# PATH records what the build tree's does, the manual pages are found, and dpkg removes
# it leaving nothing of ours. It changes the machine, so it runs only as root (CI runs
# on a throwaway machine) and never where a ballsim package is installed already.
# Exit status 77 is a skip. Usage: package.sh BUILD_DIR
set -u
build=${1:?usage: package.sh BUILD_DIR}
[ "$(id -u)" = 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
build=$(cd "$build" && pwd) || exit 1
. "$(dirname "$0")/../checks.sh"
installed=
cleanup() {
    [ -n "$installed" ] && dpkg -r ballsim >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# Two builds testing at once on one machine take turns; dpkg would refuse the second.
exec 9>/tmp/ballsim-package-test.lock
flock -w 600 9 || fatal "another package test holds the lock"
if dpkg-query -W -f='${Status}' ballsim 2>/dev/null | grep -q " installed$"; then
    echo "skipped: a ballsim package is installed on this machine, and this test would remove it"
    exit 77
fi

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fatal "cpack: $(tail -n 5 "$work/cpack.log")"
deb=$(find "$work/out" -maxdepth 1 -name 'ballsim_*.deb' | head -n 1)
[ -n "$deb" ] || fatal "cpack made no ballsim_*.deb: $(tail -n 5 "$work/cpack.log")"

fields=$(dpkg-deb -f "$deb" Section Maintainer Depends)
echo "$fields" | grep -qE '^Section: (games|education)$' || fail "section: $fields"
echo "$fields" | grep -q '^Maintainer: .*ballsim developers <[^<>@ ]*@[^<>@ ]*>$' || fail "maintainer: $fields"
echo "$fields" | grep -q '^Depends: .*libsdl2' || fail "the dependencies do not come from the libraries: $fields"
echo "$fields" | grep -q '^Depends: .*fonts-dejavu-core' || fail "the package does not depend on the font it draws with: $fields"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"

installed=yes
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fatal "dpkg -i: $(tail -n 5 "$work/dpkg.log")"

[ "$(command -v ballsim-record)" = /usr/bin/ballsim-record ] ||
    fail "ballsim-record on PATH is '$(command -v ballsim-record)', not the package's"
ballsim-record duo2d --key 500:esc --trace - >"$work/installed.trace" 2>&1 || fail "the installed recorder failed"
"$build/bin/ballsim-record" duo2d --key 500:esc --trace - >"$work/built.trace" 2>&1 || fail "the built recorder failed"
if [ ! -s "$work/built.trace" ] || ! cmp -s "$work/installed.trace" "$work/built.trace"; then
    fail "the installed recorder's trace differs from the build tree's"
fi
[ "$(duo2d --version)" = "$("$build/bin/duo2d" --version)" ] || fail "the installed duo2d has another version"
[ "$(man -w ballsim-record 2>&1)" = /usr/share/man/man1/ballsim-record.1.gz ] || fail "man ballsim-record: $(man -w ballsim-record 2>&1)"
[ "$(man -w 7 ballsim 2>&1)" = /usr/share/man/man7/ballsim.7.gz ] || fail "man 7 ballsim: $(man -w 7 ballsim 2>&1)"
# `man ballsim` is the launcher's page; the launcher found on PATH is the package's.
[ "$(man -w ballsim 2>&1)" = /usr/share/man/man1/ballsim.1.gz ] || fail "man ballsim: $(man -w ballsim 2>&1)"
for p in duo2d swarm2d duo3d swarm3d crowd3d table3d; do
    [ "$(man -w "$p" 2>&1)" = /usr/share/man/man7/ballsim.7.gz ] || fail "man $p: $(man -w "$p" 2>&1)"
done
[ "$(command -v ballsim)" = /usr/bin/ballsim ] || fail "ballsim on PATH is '$(command -v ballsim)', not the package's"
[ "$(ballsim --version)" = "$("$build/bin/ballsim" --version)" ] || fail "the installed ballsim has another version"

dpkg -r ballsim >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(tail -n 5 "$work/dpkg.log")"
installed=
dpkg-query -W -f='${Status}' ballsim 2>/dev/null | grep -q " installed$" && fail "dpkg still lists ballsim as installed"
# Every file of the package is gone; a folder that stays belongs to another package
# or holds files of others.
while read -r path; do
    [ "$path" = / ] && continue
    if [ -d "$path" ]; then
        dpkg -S "${path%/}" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ] || fail "left behind: the empty folder $path"
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "left behind: $path"
    fi
done <"$work/contents"

finish "package: $(basename "$deb") installs, records like the build tree and removes cleanly"

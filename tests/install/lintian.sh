#!/usr/bin/env bash
# The Debian package as Debian's lintian sees it: not one error. Its files besides: the
# copyright file in the machine-readable form with the LICENSE's holder and text, a
# changelog whose entry is the package's version and maintainer, the manual pages and
# the README compressed with gzip -9n (no name, no time), each program's page a link to
# ballsim(7), and a maintainer field with a mail address. It only reads the package, so
# it needs no root.
# Usage: lintian.sh BUILD_DIR VERSION
set -u
build=${1:?usage: lintian.sh BUILD_DIR VERSION}
version=${2:?usage: lintian.sh BUILD_DIR VERSION}
. "$(dirname "$0")/../checks.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in lintian dpkg-deb dpkg-parsechangelog cpack; do
    command -v "$tool" >/dev/null || fatal "$tool is not installed (scripts/deps --test)"
done
build=$(cd "$build" && pwd) || exit 1

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fatal "cpack: $(tail -n 5 "$work/cpack.log")"
deb=$(find "$work/out" -maxdepth 1 -name 'ballsim_*.deb' | head -n 1)
[ -n "$deb" ] || fatal "cpack made no ballsim_*.deb: $(tail -n 5 "$work/cpack.log")"

# Its warnings and notes are shown, for the log; an error fails.
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian"
[ "$status" = 0 ] || fail "lintian --fail-on error, status $status: $(grep '^E:' "$work/lintian")"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" =~ ^[^\<\>@]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] || fail "the maintainer field is '$maintainer', not 'NAME <ADDRESS>'"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root" || fatal "dpkg-deb -x failed"
doc=$work/root/usr/share/doc/ballsim

# The copyright file: the format's header, one paragraph for every file, the LICENSE's
# holder and its text (below the copyright line) as the licence's, which the LICENSE
# would only repeat.
copyright=$doc/copyright
if [ -f "$copyright" ]; then
    [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "the copyright file's first line is not the machine-readable format's: $(head -n 1 "$copyright")"
    holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
    for line in "Upstream-Name: ballsim" "Files: *" "Copyright: $holder" "License: Expat"; do
        grep -qxF -- "$line" "$copyright" || fail "the copyright file has no line '$line'"
    done
    sed '1,/^Copyright (c) /d' "$source_dir/LICENSE" | sed '1{/^$/d}' >"$work/license"
    sed '1,/^License: Expat$/d; s/^ //; s/^\.$//' "$copyright" >"$work/copyright-license"
    diff "$work/license" "$work/copyright-license" >"$work/diff" ||
        fail "the copyright file's licence differs from the LICENSE's text: $(head -n 5 "$work/diff")"
else
    fail "the package has no usr/share/doc/ballsim/copyright"
fi
[ -e "$doc/LICENSE" ] && fail "the package carries the LICENSE beside its copyright file"

# The changelog of a package made by the project itself (a native one, its version with
# no Debian revision): changelog.gz, whose entry is this version, by the maintainer.
changelog=$doc/changelog.gz
if [ -f "$changelog" ]; then
    zcat "$changelog" >"$work/changelog"
    got=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)
    [ "$got" = "$version" ] || fail "the changelog's version is '$got', not $version"
    got=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer 2>&1)
    [ "$got" = "$maintainer" ] || fail "the changelog's maintainer is '$got', not the package's '$maintainer'"
else
    fail "the package has no usr/share/doc/ballsim/changelog.gz"
fi

# Compressed as Debian's tools do: gzip -9 with neither the name nor the time stored.
# The header's flags byte is 0 (no name), bytes 4-7 the time (0), byte 8 the level (2: -9).
for file in "$changelog" "$doc/README.md.gz" $(find "$work/root/usr/share/man" -type f); do
    [ -f "$file" ] || { fail "the package has no ${file#"$work/root"}"; continue; }
    header=$(od -An -tx1 -N9 "$file" | tr -d ' \n')
    [ "$header" = 1f8b08000000000002 ] || fail "${file#"$work/root"} is not gzip -9n (its header: $header)"
done
pages=$(cd "$work/root/usr/share/man" && find . -type f | sort | tr '\n' ' ')
[ "$pages" = "./man1/ballsim-record.1.gz ./man1/ballsim.1.gz ./man7/ballsim.7.gz " ] ||
    fail "the manual pages in the package are $pages"
# Each program's page, a link to ballsim(7), links to the compressed page.
for p in duo2d swarm2d duo3d swarm3d crowd3d table3d; do
    link=$work/root/usr/share/man/man1/$p.1.gz
    [ -L "$link" ] && [ "$(readlink "$link")" = ../man7/ballsim.7.gz ] ||
        fail "man1/$p.1.gz is not a link to ../man7/ballsim.7.gz: $(ls -l "$work/root/usr/share/man/man1" | grep "$p")"
done

finish "lintian: $(basename "$deb") has no error; copyright, changelog and compressed files as Debian wants"

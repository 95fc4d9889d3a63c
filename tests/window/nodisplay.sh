#!/usr/bin/env bash
# Without any display (no X server, no Wayland socket) a windowed program cannot open its
# screen: it ends at its first drawing call with the graphics error on standard output
# and status 255, and writes nothing else.
set -u
bin=${1:?usage: nodisplay.sh BIN_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -x "$bin/duo2d" ] || fail "$bin/duo2d is not built"

# An empty runtime directory, so that no Wayland compositor's socket is found either.
mkdir -m 700 "$work/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    timeout 10 "$bin/duo2d" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 255 ] || fail "duo2d without a display should end with status 255, ended with $status: $(cat "$work/err")"
printf "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n" >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "standard output should be the graphics error alone, was: $(od -c "$work/out")"
echo "duo2d without a display: the graphics error and status 255"

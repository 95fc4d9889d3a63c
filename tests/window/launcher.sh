#!/usr/bin/env bash
# The launcher on a virtual X server of its own, driven with xdotool: its window, whose
# class is the one its menu entry names, shows six tiles; each number key runs its
# program, whose window's class is the one that program's entry names, and Esc in the
# program brings the tiles back; a click on a tile runs that tile's program; a program
# missing from the launcher's folder is said on standard error and the tiles stay; Esc
# ends the launcher with status 0. Every wait is for a state (a window shown or gone, the
# focus, the tiles drawn, a tile drawn as pointed at), with lib.sh's deadline.
# Usage: launcher.sh BIN_DIR APPLICATIONS_DIR
set -u
bin=${1:?usage: launcher.sh BIN_DIR APPLICATIONS_DIR}
entries=${2:?usage: launcher.sh BIN_DIR APPLICATIONS_DIR}
. "$(dirname "$0")/lib.sh"
need xprop
programs=(duo2d swarm2d duo3d swarm3d crowd3d table3d)
prog_name=launcher # the launcher is the program lib.sh looks after: its pid, its $work/launcher.err

# shown REGEX: sets found to the id of a shown window whose title matches REGEX, once there is one.
shown() {
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ]
}
# hidden REGEX: no shown window's title matches REGEX.
hidden() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# wm_class WID: the class of the window (WM_CLASS's second string), as a dock matches it.
wm_class() { xprop -id "$1" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p'; }
# entry_class ID: the StartupWMClass of desktop entry ID.
entry_class() { sed -n 's/^StartupWMClass=//p' "$entries/$1.desktop" | head -n 1; }

# tiles WID: the tiles of the launcher's window as WxH+X+Y, left to right, then top to
# bottom: the regions of another colour than the window's background, each closed around
# its picture, which are at least 100 pixels wide and high.
tiles() {
    local shot=$work/tiles.png background
    import -window "$1" "$shot" 2>/dev/null || return 1
    background=$(convert "$shot" -format '%[pixel:p{0,0}]' info:)
    convert "$shot" -fill black -opaque "$background" -fill white +opaque black \
        -define connected-components:verbose=true -connected-components 4 null: |
        awk '$NF == "srgb(255,255,255)" { split($2, g, /[x+]/); if (g[1] >= 100 && g[2] >= 100) print g[4], g[3], $2 }' |
        sort -n -k1,1 -k2,2 | awk '{ print $3 }'
}

# six_tiles WID: the launcher's window shows six tiles; sets found to them.
six_tiles() {
    found=$(tiles "$1")
    [ "$(echo "$found" | grep -c .)" = 6 ]
}

# back WHAT: the launcher's window is shown again after WHAT; sets wid and focuses it.
back() {
    eventually shown '^ballsim$' || { fail "the tiles did not come back after $1"; return 1; }
    wid=$found
    focus "$wid" "the launcher after $1"
}

# hovered WID X Y: the launcher draws the tile whose corner is at X, Y as the one pointed at,
# that is, it has seen the pointer come onto it.
hovered() {
    local shot=$work/hovered.png
    import -window "$1" "$shot" 2>/dev/null &&
        [ "$(convert "$shot" -format "%[pixel:p{$(($2 + 2)),$(($3 + 2))}]" info:)" = "srgb(84,96,120)" ]
}

# run_program NAME WHAT HOW...: runs a program by WHAT, the xdotool command HOW, and checks that it is
# NAME, that the tiles are hidden meanwhile and that the window's class is the one its
# entry names; then ends it with Esc and waits for the tiles.
run_program() {
    local name=$1 what=$2 program_wid ran class expected
    shift 2
    xdotool "$@" || { fail "$what: xdotool $* failed"; return 1; }
    eventually shown ' — frame [0-9]+ — ' || { fail "$what ran no program: $(tail -n 3 "$work/launcher.err")"; return 1; }
    program_wid=$found
    ran=$(xdotool getwindowname "$program_wid")
    ran=${ran%% — *}
    [ "$ran" = "$name" ] || fail "$what ran $ran, not $name"
    eventually hidden '^ballsim$' || fail "the tiles are still shown while $ran runs"
    class=$(wm_class "$program_wid")
    expected=$(entry_class "org.ballsim.$ran")
    [ -n "$class" ] && [ "$class" = "$expected" ] ||
        fail "$ran's window is of class '$class', its entry's StartupWMClass is '$expected'"
    focus "$program_wid" "$ran"
    xdotool key Escape
    eventually hidden "^$ran — frame" || { fail "Esc did not end $ran"; return 1; }
    back "$ran ended"
}

# The command line, before any window.
help=$("$bin/ballsim" --help 2>&1) || fail "ballsim --help: status $?"
for name in "${programs[@]}" 'ballsim(7)'; do
    grep -qF -- "$name" <<<"$help" || fail "ballsim --help does not name $name"
done
[ "$("$bin/ballsim" --version)" = "ballsim $("$bin/duo2d" --version | cut -d' ' -f2)" ] ||
    fail "ballsim --version says '$("$bin/ballsim" --version)', duo2d '$("$bin/duo2d" --version)'"
"$bin/ballsim" --tiles >/dev/null 2>"$work/unknown.err"
status=$?
[ "$status" = 2 ] && grep -q -- "--tiles" "$work/unknown.err" ||
    fail "ballsim --tiles: status $status, said '$(cat "$work/unknown.err")'"

"$bin/ballsim" >"$work/launcher.out" 2>"$work/launcher.err" &
prog_pid=$!
eventually shown '^ballsim$' || fatal "no window named ballsim within $limit s: $(cat "$work/launcher.err")"
wid=$found
focus "$wid" "the launcher"
class=$(wm_class "$wid")
[ -n "$class" ] && [ "$class" = "$(entry_class org.ballsim.ballsim)" ] ||
    fail "the launcher's window is of class '$class', its entry's StartupWMClass is '$(entry_class org.ballsim.ballsim)'"

eventually six_tiles "$wid"
count=$(echo "$found" | grep -c .)
[ "$count" = 6 ] || fail "the launcher shows $count tiles, not 6: $(echo $found)"
found_tiles=$found
# Each key runs its own program: 3 is duo3d.
for i in "${!programs[@]}"; do
    run_program "${programs[$i]}" "key $((i + 1))" key $((i + 1))
done
# A click in the middle of a tile as drawn runs that tile's program.
if [ "$count" = 6 ]; then
    i=0
    for box in $found_tiles; do
        read -r w h x y < <(echo "$box" | tr 'x+' '  ')
        # As a hand does: onto the tile first, and the click once the launcher shows it pointed at.
        xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2))
        eventually hovered "$wid" "$x" "$y" || fail "tile $((i + 1)) at $box is not drawn as pointed at with the pointer on it"
        run_program "${programs[$i]}" "a click on tile $((i + 1)) at $box" click 1
        i=$((i + 1))
    done
fi
grep -q "ended with\|was ended\|cannot" "$work/launcher.err" && fail "the launcher said: $(cat "$work/launcher.err")"
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "Esc should end the launcher with status 0, it ended with $status: $(tail -n 20 "$work/launcher.err")"

# Alone in its folder: the choice is said to fail and the tiles stay.
mkdir "$work/alone"
cp "$bin/ballsim" "$work/alone/"
"$work/alone/ballsim" >"$work/launcher.out" 2>"$work/launcher.err" &
prog_pid=$!
eventually shown '^ballsim$' || fatal "no window named ballsim from $work/alone"
wid=$found
focus "$wid" "the launcher alone in its folder"
xdotool key 3
eventually grep -q "cannot start" "$work/launcher.err"
grep -q "ballsim: cannot start $work/alone/duo3d: " "$work/launcher.err" ||
    fail "a missing duo3d should be said on standard error, it said '$(cat "$work/launcher.err")'"
back "a program that could not start" && xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "the launcher alone in its folder ended with status $status: $(tail -n 20 "$work/launcher.err")"

finish "launcher: six tiles, each run by its key and by a click, window classes as their entries name, tiles back after each"

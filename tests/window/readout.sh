#!/usr/bin/env bash
# F2's readout in a 1920 x 1080 window of duo2d, on a screen that size, on the present path
# of BALLSIM_PRESENT: the picture moves aside, whole and at least at its page's size, and the
# readout lies beside it, never over it, in each of the four corners a click on the sheet cycles;
# Ctrl+F5 still saves the program's page alone. The picture's edges are found by the frame
# the window draws around it, the sheet as what is not black outside them, its inner edge
# by its border. Usage: readout.sh BIN_DIR
set -u
bin=$(cd "${1:?usage: readout.sh BIN_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
need cmp
[ -x "$bin/ballsim-record" ] || fatal "$bin/ballsim-record is not built"
grey='#555555'

# edges SHOT: sets left and right, the picture's frame columns (grey over 3/4 of the height
# at least, as the sheet's border is not), and
# sheet, the geometry (WxH+X+Y) of whatever is not black outside them, empty where nothing is.
edges() {
    local columns x y
    columns=$(convert "$1" -fill white -opaque "$grey" -fill black +opaque white -colorspace gray \
        -scale "${win_w}x1!" -depth 8 txt:- | awk -F'[,:()]' 'NR > 1 && $5 >= 192 { printf "%s ", $1 }')
    read -r left right rest <<<"$columns"
    [ -n "${right:-}" ] && [ -z "${rest:-}" ] || { left=; right=; sheet=; return 1; }
    sheet=$(convert "$1" -fill black -draw "rectangle $left,0 $right,$((win_h - 1))" -bordercolor black -border 1 \
        -format '%@' info: 2>/dev/null)
    IFS='x+' read -r sw sh x y <<<"$sheet"
    sx=$((x - 1)) sy=$((y - 1))
    [ "$sw" -gt 1 ] || sheet=
}
# beside WHERE: the window shows the program's page whole, at least at its own size, and the
# sheet whole on the side WHERE (left or right): its border's column nearest the picture is
# outside the picture, so that no part of the sheet lies over it.
beside() {
    local pw ph inner
    shot "$work/now.png"
    edges "$work/now.png" && [ -n "$sheet" ] || { running; return 1; }
    pw=$((right - left - 1)) ph=$(((2 * (right - left - 1) * 480 + 640) / 1280))
    [ "$pw" -ge 640 ] || return 1
    convert "$work/now.png" -crop "${pw}x${ph}+$((left + 1))+$(((win_h - ph) / 2))" +repage -sample '640x480!' \
        "$work/now-picture.png"
    unfooted "$work/now-picture.png" "$work/now-picture.png" "$pw" "$ph"
    same "$work/now-picture.png" "$work/wanted.png" || return 1
    if [ "$1" = left ]; then inner=$((sx + sw - 1)); [ "$inner" -lt "$left" ] || return 1
    else inner=$sx; [ "$inner" -gt "$right" ] || return 1; fi
    [ "$(convert "$work/now.png" -crop "1x${sh}+${inner}+${sy}" +repage -fill white -opaque "$grey" \
        -format '%[fx:minima]' info:)" = 1 ]
}

mkdir -p "$work/files"
cd "$work/files" || fatal "no folder for the pictures"
start duo2d "$bin/duo2d"
pause
# At the screen's origin, so that a screenshot holds the whole window.
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1920 1080
sized() {
    window_size
    [ "$win_w" = 1920 ] && [ "$win_h" = 1080 ] && [ "$(identify -format '%wx%h' "$work/now.png" 2>/dev/null)" = 1920x1080 ] ||
        { shot "$work/now.png"; false; }
}
eventually sized || fail "the window did not take the size 1920 x 1080: $win_w x $win_h"
# Without the readout, the picture is centred and nothing else in the window is grey.
centred() { shot "$work/now.png"; edges "$work/now.png" && [ "$left" = 239 ] && [ "$right" = 1680 ]; }
eventually centred || fail "$path: the picture is not letterboxed whole in the middle (frame at ${left:-?} and ${right:-?})"
[ -z "$sheet" ] || fatal "$path: the window shows something beside the picture, at $sheet"
recorded "$work/recorded.png" duo2d --polls "$n"
unfooted "$work/recorded.png" "$work/wanted.png" 1440 1080

xdotool key F2
eventually beside left || fail "$path: the readout is not left of the picture (frame ${left:-?} to ${right:-?}, sheet ${sheet:-none})"
[ "$sy" -le 16 ] || fail "$path: the top-left corner's sheet starts at row $sy"
xdotool key ctrl+F5
wait_file duo2d-0001.png
cmp -s duo2d-0001.png "$work/recorded.png" || fail "$path: the screenshot with the readout up is not the page of frame $n alone"

# A click on the sheet's figures, clear of its charts, moves it on: top right, bottom right,
# bottom left, and back to the top left.
for where in right:top right:bottom left:bottom left:top; do
    xdotool mousemove --window "$wid" $((sx + 20)) $((sy + 12)) click 1
    side=${where%:*} at=${where#*:} # "end" is eventually's own
    placed() {
        beside "$side" || return 1
        if [ "$at" = top ]; then [ "$sy" -le 16 ]; else [ $((sy + sh)) -ge $((win_h - 16)) ]; fi
    }
    eventually placed || fail "$path: after a click the readout is not $side of the picture at its $at (frame ${left:-?} to ${right:-?}, sheet ${sheet:-none})"
done

xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "$path: Esc should end duo2d with status 0, it ended with $status"
[ ! -s "$work/duo2d.err" ] || fail "$path: duo2d wrote to standard error: $(cat "$work/duo2d.err")"
finish "lab readout on the $path path: beside the picture in a 1920 x 1080 window, in every corner"

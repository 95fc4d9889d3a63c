# Sourced by the window tests, which CTest runs on a virtual X server of their own
# (xserver.sh) with a 1280 x 1024 screen: a program in a window there, its state read from
# the title, and screenshots read back as pages. No check counts on the machine's speed: a
# test reaches a frame by pausing and stepping or by replaying a session, and waits for the
# state it needs (a window viewable, the focus, the pointer grabbed, a title, a picture, a
# file), looking every 50 ms and giving up after $limit seconds. The sourcing script sets
# bin, the folder of the programs.
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

limit=60 # seconds any one wait may take on a loaded machine before the test gives up
prog_pid=
xev_pid=

cleanup() {
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
    [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fatal "$tool is not installed (scripts/deps --test)"
    done
}
need xdotool xwininfo import convert compare identify
[ -n "${DISPLAY:-}" ] || fatal "no X server: the window tests run under tests/window/xserver.sh"
xdotool getdisplaygeometry >/dev/null 2>&1 || fatal "no X server answers at $DISPLAY"
grabber=$bin/ballsim-pointer-grabbed
[ -x "$grabber" ] || fatal "$grabber is not built"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# The present path (BALLSIM_PRESENT, surface or texture), the window's own choice where
# unset. On the texture path Mesa's software GL driver is loaded from the start, so that it
# stays loaded to the end: the sanitizer's leak check at exit takes what an unloaded
# library held for leaks of the program.
path=${BALLSIM_PRESENT:-its own}
gl_driver=
[ "$path" = texture ] && gl_driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)

# eventually COMMAND...: true once COMMAND succeeds, tried every 50 ms; false after $limit s.
eventually() {
    local end=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# window_named NAME: sets wid to the window whose title is "NAME — frame N — F1: keys …".
window_named() {
    wid=$(xdotool search --name "^$1 — frame [0-9]+ — F1: keys" 2>/dev/null | head -n 1)
    [ -n "$wid" ] || { kill -0 "$prog_pid" 2>/dev/null || fatal "$1 ended before its window appeared: $(cat "$work/$1.err")"; false; }
}

# viewable WID: the window is mapped and so is every window above it, as xwininfo reads its
# map state. A window is named before it is mapped, and cannot take the focus until then.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q '^  Map State: IsViewable$'; }
# focused WID: the keyboard's focus is on the window; where it is not, it is asked for, to
# be looked at again next time.
focused() {
    [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ] && return 0
    xdotool windowfocus "$1" 2>/dev/null
    false
}
# focus WID WHAT: until the window is viewable, then until it has the focus, so that the
# keys typed after go to it; WHAT names the window in a failure.
focus() {
    eventually viewable "$1" || fatal "the window of $2 is not viewable within $limit s: $(xwininfo -id "$1" 2>&1 | grep 'Map State')"
    eventually focused "$1" || fatal "cannot focus the window of $2 within $limit s"
}

# start NAME COMMAND...: runs the command with its output in $work/NAME.out and .err,
# saving its files in the current folder, waits for its window and focuses it, and hides
# the hint over its picture with a press of Shift; sets wid and prog_pid.
start() {
    local name=$1
    shift
    [ -x "$1" ] || fatal "$1 is not built"
    prog_name=$name
    if [ -n "$gl_driver" ]; then
        LD_PRELOAD=$gl_driver ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
            "$@" --save-dir "$PWD" >"$work/$name.out" 2>"$work/$name.err" &
    else
        "$@" --save-dir "$PWD" >"$work/$name.out" 2>"$work/$name.err" &
    fi
    prog_pid=$!
    eventually window_named "$name" || fatal "no window named $name appeared within $limit s: $(cat "$work/$name.err")"
    focus "$wid" "$name"
    xdotool key --window "$wid" shift
}

# grabbed: a client holds the pointer, as a window does while it has captured the mouse
# (ballsim-pointer-grabbed is refused a grab of its own); released: none does.
# wait_grabbed WHAT, wait_released WHAT: until then, after WHAT. Motion sent to a window
# that has not taken the pointer yet is the desktop's, and the program never sees it.
grabbed() {
    "$grabber"
    case $? in
    0) return 0 ;;
    1) running; return 1 ;;
    *) fatal "ballsim-pointer-grabbed cannot tell whether the pointer is grabbed" ;;
    esac
}
released() { ! grabbed; }
wait_grabbed() { eventually grabbed || fatal "${program:+$program: }$1: the window did not take the pointer within $limit s"; }
wait_released() { eventually released || fatal "${program:+$program: }$1: the window still holds the pointer after $limit s"; }

# hold KEY COMMAND...: KEY (xdotool's name, such as ctrl+equal) held down until COMMAND,
# a wait for the state the held key should bring about, has returned; then let go.
hold() {
    local key=$1
    shift
    xdotool keydown "$key"
    "$@"
    xdotool keyup "$key"
}

# watch_keys: from now on xev logs the key events the window is sent, in $work/keys.log.
# wait_presses COUNT WHAT: until it has logged COUNT presses, so many of them being the
# desktop's own repeats of a key held down where fewer were sent.
watch_keys() {
    [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
    : >"$work/keys.log"
    xev -id "$wid" -event keyboard >>"$work/keys.log" 2>/dev/null &
    xev_pid=$!
}
presses() { [ "$(grep -c '^KeyPress' "$work/keys.log")" -ge "$1" ] || { running; false; }; }
wait_presses() { eventually presses "$1" || fatal "the window was sent $(grep -c '^KeyPress' "$work/keys.log") presses, not $1, within $limit s: $2"; }

# replay NAME TIME POLLS [OPTIONS...]: starts NAME on a session of that clock reading and
# those options (--key, --mouse lines), which it plays and then holds at frame POLLS.
replay() {
    local name=$1 time=$2 polls=$3 option
    shift 3
    { echo "$name"; echo "--time $time"; for option in "$@"; do echo "$option"; done; echo "--polls $polls"; } \
        >"$work/$name-$time-$polls.session"
    start "$name" "$bin/$name" "@$work/$name-$time-$polls.session"
    paused_at "$polls"
}

# title: the window's title; frame: the frame number it shows.
title() { xdotool getwindowname "$wid" 2>/dev/null; }
frame() { title | sed -n 's/^[^ ]* — frame \([0-9]*\) — .*/\1/p'; }

# running: true while the program runs; once it has ended the test ends, as no title is
# to be waited for then.
running() {
    ended && fatal "${program:+$program: }the program ended while its title was awaited: $(tail -n 3 "$work/$prog_name.err")"
    return 0
}
# titled TEXT: the title holds TEXT; untitled TEXT: it does not.
titled() { [[ "$(title)" == *"$1"* ]] || { running; false; }; }
untitled() { [[ "$(title)" != *"$1"* ]] || { running; false; }; }
# wait_title TEXT: until the title holds TEXT; wait_untitled TEXT: until it no longer does.
wait_title() { eventually titled "$1" || fatal "the title should say '$1' within $limit s, it reads '$(title)'"; }
wait_untitled() { eventually untitled "$1" || fatal "the title should lose '$1' within $limit s, it reads '$(title)'"; }

# paused_at FRAME: until the title says paused at that frame; sets n, and held_title to
# that title, with the note it had then.
is_paused_at() {
    held_title=$(title)
    [[ "$held_title" == *" — frame $1 — "*" — paused"* ]] || { running; false; }
}
paused_at() {
    eventually is_paused_at "$1" || fatal "the window should be paused at frame $1 within $limit s, the title reads '$(title)'"
    n=$1
}

# pause: Pause, and the title says paused; sets n to the frame held. The page of that
# frame is on view by then: it goes up before the title says paused.
pause() {
    xdotool key Pause
    wait_title " — paused"
    n=$(frame)
    [ -n "$n" ] || fatal "no frame in the title '$(title)'"
}
# step [COUNT]: while paused, Ctrl+Right COUNT times (1), and the title at the frame that
# many on; sets n. The title names the frame as soon as it is let through, before its page
# is drawn: a test that looks at the page waits for it with showing.
step() {
    local count=${1:-1} i keys=()
    for ((i = 0; i < count; ++i)); do keys+=(ctrl+Right); done
    xdotool key "${keys[@]}"
    paused_at $((n + count))
}
# resume: Pause again, and the title no longer says paused.
resume() {
    xdotool key Pause
    wait_untitled " — paused"
}
# past FRAME: until the running title counts beyond FRAME.
beyond() { local f; f=$(frame); [ -n "$f" ] && [ "$f" -gt "$1" ] || { running; false; }; }
past() { eventually beyond "$1" || fatal "the frame should pass $1 within $limit s, the title reads '$(title)'"; }

# barrier: every event sent before it has been taken by the window: Ctrl+F12 goes in after
# them, and the title shows its speed; Ctrl+F11 sets the speed back. At speed x1 only.
barrier() {
    xdotool key ctrl+F12
    wait_title " — x2"
    xdotool key ctrl+F11
    wait_untitled " — x2"
}

# tap KEYS...: types KEYS (xdotool's names) into a running program between two presses of
# Pause, so that they all come in while it is held at a poll. None is then down over a poll,
# where the window's typematic would repeat it, however long the machine takes from a
# press to its release; the keys join at the poll let through after the second Pause.
tap() { xdotool key Pause "$@" Pause; }

# wait_end: until the program has ended, at most $limit s; sets status.
ended() { [ -z "$prog_pid" ] || ! kill -0 "$prog_pid" 2>/dev/null; }
wait_end() {
    eventually ended || fatal "the program still runs $limit s after it was told to end"
    wait "$prog_pid"
    status=$?
    prog_pid=
}

# wait_file FILE: until FILE is there with its bytes. The viewer's files are put in place
# whole; a GIF's name is held by an empty file while it records.
wait_file() { eventually test -s "$1" || fatal "$1 was not written within $limit s; the title reads '$(title)'"; }

# window_size: sets win_w and win_h from the window's geometry.
window_size() {
    eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(WIDTH|HEIGHT)=')"
    win_w=$WIDTH
    win_h=$HEIGHT
}

# shot FILE: a screenshot of the window; same A B: true when the two are alike to the pixel.
shot() { import -window "$wid" "$1" 2>/dev/null || fatal "no screenshot of the window"; }
same() { compare -metric AE "$1" "$2" null: 2>/dev/null; }

# page SHOT OUT PAGE_W PAGE_H: the page inside a screenshot of the window, one pixel per
# page pixel. The page fills the largest 4:3 box that fits the window, centred.
page() {
    local w h lw=$3 lh=$(($3 * 3 / 4)) bw bh
    read -r w h < <(identify -format '%w %h\n' "$1")
    if [ $((w * lh)) -le $((h * lw)) ]; then
        bw=$w bh=$(((2 * w * lh + lw) / (2 * lw)))
    else
        bh=$h bw=$(((2 * h * lw + lh) / (2 * lh)))
    fi
    convert "$1" -crop "${bw}x${bh}+$(((w - bw) / 2))+$(((h - bh) / 2))" +repage -sample "$3x$4!" "$2"
}

# The timeline over the foot of the picture while paused (device/sdl/timeline_overlay.cpp):
# the bottom rows of the letterbox, a 32nd of its height, 12 to 32 pixels. foot_rows W H
# PAGE_H: the page's rows it covers in a window of W x H. unfooted IN OUT PAGE_W: a page
# with those rows black, for a window of W x H.
foot_rows() {
    local w=$1 h=$2 lw=640 lh=$((640 * 3 / 4)) bh strip
    if [ $((w * lh)) -le $((h * lw)) ]; then bh=$(((2 * w * lh + lw) / (2 * lw))); else bh=$h; fi
    strip=$((bh / 32))
    [ "$strip" -lt 12 ] && strip=12
    [ "$strip" -gt 32 ] && strip=32
    echo $(((strip * $3 + bh - 1) / bh + 1))
}
unfooted() { # unfooted IN OUT W H
    local pw ph rows
    read -r pw ph < <(identify -format '%w %h\n' "$1")
    rows=$(foot_rows "$3" "$4" "$ph")
    convert "$1" -fill black -draw "rectangle 0,$((ph - rows)) $((pw - 1)),$((ph - 1))" "$2"
}

# shows PAGE: true when the window's page is PAGE (a PNG of the page's own size) to the
# pixel, but for the rows the timeline may cover, black in both (in showing-page.png too).
shows() {
    local height w h
    height=$(identify -format '%h' "$1")
    shot "$work/showing.png"
    read -r w h < <(identify -format '%w %h\n' "$work/showing.png")
    page "$work/showing.png" "$work/showing-page.png" 640 "$height"
    unfooted "$work/showing-page.png" "$work/showing-page.png" "$w" "$h"
    unfooted "$1" "$work/shows-wanted.png" "$w" "$h"
    same "$work/showing-page.png" "$work/shows-wanted.png"
}
# showing PAGE WHAT: until the window shows PAGE; WHAT names it in the failure.
showing() { eventually shows "$1" || fatal "${program:+$program: }the window should show $2 within $limit s"; }

# looks_like SHOT: a screenshot alike to SHOT; looks_unlike SHOT: one that differs from it.
looks_like() { shot "$work/now.png"; same "$work/now.png" "$1"; }
looks_unlike() { shot "$work/now.png"; ! same "$work/now.png" "$1"; }

# recorded OUT ARGS...: the recorder's picture of the run ARGS at its end, into OUT.
recorded() {
    local out=$1
    shift
    "$bin/ballsim-record" "$@" --png "$out" || fatal "ballsim-record $* --png failed"
}

# square_wave FILE: of SDL's 16-bit mono sound file, prints the number of samples that
# are not silent, the number of changes of sign, and the number of half periods ended by
# a change of sign that are not 48 samples long (500 Hz at 48 kHz). The last half period
# of a tone may be cut short.
square_wave() {
    od -An -v -td2 -w2 "$1" | awk '
        $1 == 0 { len = 0; next }
        { loud++; s = ($1 > 0) }
        len && s != last { flips++; if (len != 48) odd++; len = 0 }
        { last = s; len++ }
        END { print loud + 0, flips + 0, odd + 0 }'
}

# tones FILE: of SDL's 16-bit mono sound file holding 500 Hz clicks, prints the number of
# tones, the shortest and the longest in samples, and the number of stretches that do not
# fit. Each tone starts high and alternates 48 samples high and 48 low (500 Hz at 48 kHz)
# at one amplitude; its last half period may be cut short. A tone that follows another
# without silence starts high again, so it shows where a low half period is cut short or
# a high one runs long; a tone that ends exactly on a full low half period joins the next.
tones() {
    od -An -v -td2 -w2 "$1" | awk '
        { s = ($1 > 0) - ($1 < 0); a = ($1 < 0 ? -$1 : $1) }
        a && !level { level = a }
        a && a != level { bad++ }
        s != sign[n] || !n { sign[++n] = s; len[n] = 0 }
        { len[n]++ }
        function done(l) { count++; if (!shortest || l < shortest) shortest = l; if (l > longest) longest = l }
        END {
            on = 0
            for (i = 1; i <= n; ++i) {
                s = sign[i]; l = len[i]; next_s = (i < n ? sign[i + 1] : 0)
                if (s == 0) { if (on) done(t); on = 0; continue }
                if (!on) { if (s < 0) bad++; on = 1; t = 0 }
                if (l == 48) { t += 48; continue }
                if (next_s == 0 && l < 48) { t += l; continue }
                if (s < 0 && l < 48 && next_s > 0) { done(t + l); on = 0; continue }
                if (s > 0 && l > 48 && l <= 96 && next_s < 0) { done(t + l - 48); t = 48; continue }
                bad++
            }
            if (on) done(t)
            print count + 0, shortest + 0, longest + 0, bad + 0
        }'
}

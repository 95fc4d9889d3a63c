# Sourced by the window tests: a virtual X server of their own, a program in a
# window on it, screenshots read back as pages, and clear failures.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
}

work=$(mktemp -d)
prog_pid=
xvfb_pid=

cleanup() {
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A 1280 x 1024 screen on the first free display; nothing of the user's desktop is used.
start_x() {
    need Xvfb xdotool
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# present PATH: the present path (surface or texture) of the programs started from now on.
# On the texture path Mesa's software GL driver is loaded from the start, so that it stays
# loaded to the end: the sanitizer's leak check at exit takes what an unloaded library
# held for leaks of the program.
present() {
    export BALLSIM_PRESENT=$1
    gl_driver=
    [ "$1" = texture ] && gl_driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
}

# start NAME COMMAND...: runs the command with its output in $work/NAME.out and .err,
# waits for its window, whose title is "NAME — frame N — F1: keys" and the viewer's state,
# and focuses it; sets wid.
start() {
    local name=$1
    shift
    [ -x "$1" ] || fail "$1 is not built"
    if [ -n "${gl_driver:-}" ]; then
        LD_PRELOAD=$gl_driver ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
            "$@" >"$work/$name.out" 2>"$work/$name.err" &
    else
        "$@" >"$work/$name.out" 2>"$work/$name.err" &
    fi
    prog_pid=$!
    wid=$(timeout 30 xdotool search --sync --name "^$name — frame [0-9]+ — F1: keys" 2>/dev/null | head -n 1)
    [ -n "$wid" ] || fail "no window named $name appeared within 30 s: $(cat "$work/$name.err")"
    xdotool windowfocus --sync "$wid" || fail "cannot focus the window of $name"
}

# title: the window's title; frame: the frame number it shows.
title() { xdotool getwindowname "$wid"; }
frame() { title | sed -n 's/^[^ ]* — frame \([0-9]*\) — .*/\1/p'; }

# wait_title TEXT SECONDS: until the title holds TEXT; a failure names $program where set.
wait_title() {
    local i
    for ((i = 0; i < $2 * 10; ++i)); do
        [[ "$(title)" == *"$1"* ]] && return 0
        sleep 0.1
    done
    fail "${program:+$program: }the title should say '$1' within $2 s, it reads '$(title)'"
}

# finish SECONDS: waits that long at most for the program to end; sets status.
finish() {
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$prog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$prog_pid" 2>/dev/null && fail "the program still runs $1 s after it was told to end"
    wait "$prog_pid"
    status=$?
    prog_pid=
}

# window_size: sets win_w and win_h from the window's geometry.
window_size() {
    eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(WIDTH|HEIGHT)=')"
    win_w=$WIDTH
    win_h=$HEIGHT
}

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

# shot FILE: a screenshot of the window; same A B: true when the two are alike to the pixel.
shot() { import -window "$wid" "$1" || fail "${program:+$program: }no screenshot"; }
same() { compare -metric AE "$1" "$2" null: 2>/dev/null; }

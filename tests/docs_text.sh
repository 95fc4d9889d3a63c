#!/usr/bin/env bash
# The README, the pages of docs/ and the manual pages' examples say what is true: every
# link and picture they name is there, down to the heading; the README keeps to the words
# of the screen (frame, picture), none of the device layer's; every command they show of
# the recorder, of ballsim-closeup or of a program runs as written, in a scratch folder, in
# the order written; and one that writes a picture of docs/ under its name makes that very
# picture. A program is run with --help added, which checks all its arguments and opens
# no window. A session the text takes as saved by a window (PROGRAM-NNNN.session, or the
# FILE of a program's --session FILE) is stood in for.
#   docs_text.sh MAN_DIR [EMULATOR...] PATH-TO-BALLSIM-RECORD
# (MAN_DIR holds the manual pages made by the build; the programs and ballsim-closeup are
# taken from beside the recorder, where a build has them)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: docs_text.sh MAN_DIR [EMULATOR...] PATH-TO-BALLSIM-RECORD" >&2; exit 2; }
man_dir=$1
shift
command=("$@")
. "$(dirname "$0")/checks.sh"
programs="duo2d swarm2d duo3d swarm3d crowd3d table3d"
pages=("$root/README.md" "$root"/docs/*.md)

# GitHub's anchor of a heading: lower case, spaces to hyphens, other punctuation dropped.
anchors() { # anchors FILE: one anchor a line
    sed -n 's/^#\{1,6\} \(.*\)/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# Links and pictures: the file, and the heading where an anchor names one.
for page in "${pages[@]}"; do
    name=${page#"$root"/}
    targets=$( (grep -o '\]([^)]*)' "$page" | sed 's/^](//; s/)$//'; grep -o 'src="[^"]*"' "$page" | sed 's/^src="//; s/"$//') | sort -u)
    for target in $targets; do
        case "$target" in http://* | https://*) continue ;; esac
        file=${target%%#*} anchor=
        [ "$file" != "$target" ] && anchor=${target#*#}
        if [ -z "$file" ]; then
            file=$page
        else
            file=$(dirname "$page")/$file
        fi
        [ -e "$file" ] || { fail "$name links to $target, which is not there"; continue; }
        [ -z "$anchor" ] || anchors "$file" | grep -qx -- "$anchor" || fail "$name links to $target, a heading that is not there"
    done
done

# The README is for people: the words of the device layer stay in the developers' pages.
# Option names such as --polls are the recorder's and stand as they are.
device_words=$(sed 's/--polls//g' "$root/README.md" | grep -n -i -E 'poll|kbhit|visual page|latch')
[ -z "$device_words" ] || fail "README.md speaks of the device layer: $device_words"
# and short enough to read at one sitting: the details go to docs/ and the manual pages.
words=$(wc -w <"$root/README.md")
[ "$words" -le 2500 ] || fail "README.md has $words words, more than 2,500: move details to docs/"

# The key tables hold the keys of the list of actions, as people read them (the page's
# "Alt+KeyP" is Alt+P): in the page's table of window and page (docs/web.md), each cell of
# the window's column and of the page's names every key there of each action it names, and
# no key that is no action's; so does the first cell of each row of the tables of the
# README and of docs/keys.md that names a key of the window's, one action a row; and every
# action has its keys in each of the four (in the page's column, each the page has).
action_keys() { # action_keys FILE PLACE...: what FILE's tables get wrong, a line each
    local file=$1
    shift
    awk -v def="$root/device/common/viewer_actions.def" -v wanted="$(IFS='|'; echo "$*")" '
function readable(spec,   n, i, k, out) {
    n = split(spec, part, "+")
    for (i = 1; i <= n; i++) {
        k = part[i]
        if (k == "ArrowRight") k = "→"
        else if (k == "ArrowLeft") k = "←"
        else if (k == "Equal") k = "="
        else if (k == "Minus") k = "-"
        else if (k ~ /^(Key|Digit).$/) k = substr(k, 4 + (k ~ /^Digit/) * 2)
        out = out (i > 1 ? "+" : "") k
    }
    return out
}
BEGIN {
    while ((getline line < def) > 0) {
        if (line !~ /^VIEWER_ACTION\(/) continue
        split(line, q, "\"") # q[6] the page keys, q[8] the window keys
        name = line
        sub(/^VIEWER_ACTION\(/, "", name)
        sub(/,.*/, "", name)
        names[++count] = name
        n = split(q[8], w, ", ")
        for (i = 1; i <= n; i++) { owner["window", w[i]] = name; keys["window", name] = keys["window", name] " " w[i] }
        n = split(q[6], w, " ")
        for (i = 1; i <= n; i++) { k = readable(w[i]); owner["page", k] = name; keys["page", name] = keys["page", name] " " k }
    }
    if (count < 10) print "the list of actions was not read"
}
# check CELL SIDE WHERE: the keys in the parts of CELL between commas, semicolons and colons
function check(cell, side, where,   n, i, k, a, m) {
    delete found
    delete named
    n = split(cell, part, /[,;:]/)
    for (i = 1; i <= n; i++) {
        k = part[i]
        gsub(/^ +| +$/, "", k)
        if (k !~ /^((Ctrl|Alt)\+)+[^ ]+$/ && k !~ /^(F[0-9]+|Pause)$/) continue
        found[k] = 1
        if ((side, k) in owner) named[owner[side, k]] = 1
        else print "line " NR ": " k " is the key of no action on the " side
    }
    for (a in named) {
        covered[where, a] = 1
        m = split(keys[side, a], own, " ")
        for (i = 1; i <= m; i++)
            if (!(own[i] in found)) print "line " NR ": " a " has " own[i] " on the " side " too"
    }
}
/^\| \| window \| page \|$/ { both = 1; next }
/^\|/ {
    split($0, cell, "|")
    if (cell[2] ~ /^-/) next
    if (both) { check(cell[3], "window", "the table of window and page"); check(cell[4], "page", "its page column") }
    else check(cell[2], "window", "the window'"'"'s tables")
    next
}
{ both = 0 }
END {
    for (i = 1; i <= count; i++)
        for (where in places)
            if (!((where, names[i]) in covered) && !(where == "its page column" && keys["page", names[i]] == ""))
                print names[i] " has no keys in " where
}
BEGIN { n = split(wanted, w, "|"); for (i = 1; i <= n; i++) places[w[i]] }
' "$file"
}
for page in README.md docs/keys.md; do
    window_keys=$(action_keys "$root/$page" "the window's tables")
    [ -z "$window_keys" ] || fail "$page and device/common/viewer_actions.def disagree on the keys: $window_keys"
done
page_keys=$(action_keys "$root/docs/web.md" "the table of window and page" "its page column")
[ -z "$page_keys" ] || fail "docs/web.md and device/common/viewer_actions.def disagree on the keys: $page_keys"

# The README's first table of keys, the programs' own, has a row for each key of theirs in
# data/keys.txt and for no other.
listed=$(awk '/^## / { keys = ($0 == "## Keys") } keys && /^\|/ { seen = 1; split($0, cell, "|"); k = cell[2]; gsub(/^ +| +$/, "", k); if (k != "key" && k !~ /^-/) print k; next }
              seen { exit }' "$root/README.md" | sort)
own=$(awk -F' *[|] *' '!/^#/ && NF == 3 && $1 != "window" && $1 != "option" && $2 != "other keys" { print $2 }' "$root/data/keys.txt" | sort -u)
[ "$listed" = "$own" ] || fail "README.md's table of the programs' keys lists '$(echo $listed)', data/keys.txt '$(echo $own)'"

# The commands of a page in its order, each line "block COMMAND" for a line of a code
# block (or of a manual page's example; lines ended by a backslash joined to the next) and
# "span COMMAND" for a span of code in the text.
commands() { # commands FILE
    case "$1" in
    *.md)
        awk '/^    [^ ]/ { sub(/^    /, ""); print "block " $0; next }
             { while (match($0, /`[^`]+`/)) { print "span " substr($0, RSTART + 1, RLENGTH - 2); $0 = substr($0, RSTART + RLENGTH) } }' "$1"
        ;;
    *) # a manual page: the lines of its no-fill blocks in its EXAMPLES section, unescaped
        awk '/^\.SH/ { examples = ($2 == "EXAMPLES") } examples && /^\.fi/ { nofill = 0 }
             examples && nofill { print "block " $0 } examples && /^\.nf/ { nofill = 1 }' "$1" |
            sed 's/\\-/-/g; s/\\e/\\/g; s/\\(aq/'"'"'/g; s/\\&//g'
        ;;
    esac | awk 'held != "" { sub(/^block +/, "") }
                /\\$/ { sub(/\\$/, ""); held = held $0; next } # a line continued with a backslash
                { print held $0; held = "" }'
}

# What the commands call, under the names the text uses: ballsim-record and ballsim-closeup
# as they are written alone and as build/default/bin/... or build/window/bin/..., the
# programs likewise, each with --help added; scripts/ for the charts' gnuplot script.
bin=$work/bin
mkdir -p "$bin"
# The scratch folders have a build/default/bin and a build/window/bin of their own: the
# tools' own paths are made absolute first.
recorder=$(command -v "${command[-1]}") || { echo "no recorder ${command[-1]}" >&2; exit 2; }
beside=$(cd "$(dirname "$recorder")" && pwd)
command[-1]=$beside/$(basename "$recorder")
emulator=("${command[@]:0:${#command[@]}-1}")
wrap() { # wrap NAME COMMAND...: bin/NAME runs COMMAND with the arguments, noting its status
    local name=$1
    shift
    {
        echo '#!/usr/bin/env bash'
        printf '%q ' "$@"
        echo '"$@"'
        echo 'status=$?'
        echo "echo \"\$status $name\" >>$work/statuses"
        echo 'exit "$status"'
    } >"$bin/$name"
    chmod +x "$bin/$name"
}
wrap ballsim-record "${command[@]}"
[ -x "$beside/ballsim-closeup" ] && wrap ballsim-closeup "${emulator[@]}" "$beside/ballsim-closeup"
for p in $programs; do
    # With no display at all, so that a program that went on to open its window fails.
    [ -x "$beside/$p" ] && wrap "$p" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$beside/$p" --help
done

ran=0 pictures=0
for page in "${pages[@]}" "$man_dir"/*.[17]; do
    [ -e "$page" ] || continue
    name=${page#"$root"/}
    folder=$work/run/$(basename "$page")
    mkdir -p "$folder/build/default" "$folder/build/window"
    ln -s "$bin" "$folder/build/default/bin"
    ln -s "$bin" "$folder/build/window/bin"
    ln -s "$root/scripts" "$folder/scripts"
    while read -r kind line; do
        read -r first second _ <<<"$line"
        tool=${first#build/default/bin/}
        tool=${tool#build/window/bin/}
        case "$tool" in
        ballsim-record | ballsim-closeup) ;;
        duo2d | swarm2d | duo3d | swarm3d | crowd3d | table3d) ;;
        printf) [[ $line == *'>'* ]] || continue ;; # a session written for the commands after it
        *) continue ;;
        esac
        # Spans such as `ballsim-record PROGRAM --polls N`, or a tool's name alone, name no
        # real run.
        [ "$tool" = ballsim-record ] && [[ " $programs " != *" ${second:-none} "* ]] && [[ ${second:-} != @* ]] && continue
        [ "$tool" = ballsim-closeup ] && [ -z "${second:-}" ] && continue
        # A session the text has not made: a window's, stood in for (one of --session,
        # written as the window ends, also where this build has no window, or one saved in
        # its folder); in a span of the text, an illustration to pass over.
        if [[ " $programs " == *" $tool "* ]] && [[ $line =~ --session[=\ ]+([^ ]+) ]]; then
            printf '%s\n--time 7\n--key 40:13\n--polls 90\n' "$tool" >"$folder/${BASH_REMATCH[1]}"
        fi
        [ "$tool" != printf ] && [ ! -x "$bin/$tool" ] && continue
        missing=no
        for word in $line; do
            saved=${word#@}
            [ "$saved" != "$word" ] && [ ! -e "$folder/$saved" ] || continue
            for p in $programs; do
                [[ $saved =~ ^$p-[0-9]{4}\.session$ ]] && printf '%s\n--time 7\n--key 40:13\n--polls 90\n' "$p" >"$folder/$saved"
            done
            [ -e "$folder/$saved" ] || missing=yes
        done
        [ "$missing" = yes ] && [ "$kind" = span ] && continue
        rm -f "$work/statuses"
        (cd "$folder" && PATH=$bin:$PATH bash -c "$line" </dev/null >"$work/out" 2>"$work/err")
        status=$?
        ran=$((ran + 1))
        # A reader such as head that has what it wants may end the command before it.
        failed=$(awk -v piped="$([[ $line == *'|'* ]] && echo 1)" '$1 != 0 && !($1 == 141 && piped) { print $2 " ended with status " $1; exit }' \
            "$work/statuses" 2>/dev/null)
        [ -z "$failed" ] && [ "$status" != 0 ] && failed="status $status"
        [ -z "$failed" ] || fail "$name: '$line': $failed: $(head -c 300 "$work/err")"
    done < <(commands "$page")
    # A picture of docs/ that a command of the page makes under its own name is that very
    # picture: the command the text gives for a figure is the one that made it.
    for made in "$folder"/*; do
        kept=$root/docs/$(basename "$made")
        [ -f "$made" ] && [ -f "$kept" ] && [[ $kept != *.md ]] || continue
        cmp -s "$made" "$kept" || fail "$name: the command that writes $(basename "$made") does not make docs/$(basename "$made")"
        pictures=$((pictures + 1))
    done
done
[ "$ran" -ge 10 ] || fail "only $ran commands found to run: the pages or this script lost track of them"

finish "docs: links and headings there, the README in plain words, $ran commands run as written, $pictures pictures made by the commands given for them"

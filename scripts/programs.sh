# SPDX-License-Identifier: MIT
# The programs of data/programs.cmake for the scripts, which source this file:
#   ballsim_programs          prints every program's name, one a line, in the list's order
#   ballsim_is_program NAME   succeeds when NAME is one of them
#   ballsim_value VARIABLE    prints the words of a variable set there (table3d_gif), one a
#                             line; nothing for one that is not set
# A variable is read as that file writes it: set(VARIABLE WORD...) on one line or over
# several, its words unquoted.
ballsim_programs_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/data/programs.cmake"

ballsim_value() {
  awk -v name="$1" '
    !open && $0 ~ "^set\\(" name "[ )]" { open = 1; sub("^set\\(" name, "") }
    open {
      sub(/#.*/, "")
      done = sub(/\).*/, "")
      for (i = 1; i <= NF; i++) print $i
      if (done) exit
    }' "$ballsim_programs_file"
}

ballsim_programs() { ballsim_value BALLSIM_PROGRAMS; }

ballsim_is_program() { [ -n "$1" ] && ballsim_programs | grep -xF -- "$1" >/dev/null; }

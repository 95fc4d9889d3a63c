// SPDX-License-Identifier: MIT
// The window's tables of a run: PROGRAM-NNNN-lab.csv, -impacts.csv and -balls.csv with
// PROGRAM-NNNN.session, all four under one number, one past the highest that any of the
// four kinds has in the folder. The session is the run so far; the tables are what
// ballsim-record @PROGRAM-NNNN.session --lab, --impacts and --balls writes (the balls of the
// last run_tables::balls_span frames), taken while runs.h makes the run again unseen. The
// four take their names together once the tables are whole, or none does.
#pragma once

#include <string>

#include "device/common/session_file.h"

namespace data_files {

// "folder/PROGRAM-NNNN", the stem of the four names.
std::string next_free_stem(const std::string &folder, const std::string &program);

// Starts saving run, the session of the frame on view, in folder; the title says when the
// files are saved, or why they could not be.
void save(const std::string &folder, const session_file::log &run);

} // namespace data_files

// SPDX-License-Identifier: MIT
// Where the viewer saves what a person asks it to keep (pictures, recordings, sessions):
// the folder of --save-dir, or else a "ballsim" folder in the desktop's folder for
// pictures, made when first needed.
#pragma once

#include <string>

namespace save_folder {

// The desktop's folder for pictures: XDG_PICTURES_DIR as user-dirs.dirs in the folder of
// configuration (XDG_CONFIG_HOME, or ~/.config) names it, else ~/Pictures. config_home and
// home stand for the variables; an empty result where there is no home.
std::string pictures(const std::string &config_home, const std::string &home);

// --save-dir: this folder, as given, in place of the pictures folder.
void set(const std::string &folder);

// The folder to save in, made now if it is the pictures folder and not there yet; false,
// with *error, when it cannot be had.
bool ready(std::string *folder, std::string *error);

} // namespace save_folder

// SPDX-License-Identifier: MIT
#include "device/common/saving/save_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace save_folder {

namespace {

std::string chosen; // --save-dir's folder, empty for the pictures folder

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// One value of user-dirs.dirs: "$HOME/Pictures" or "/abs/path", in double quotes; only
// these two forms are valid there, and anything else is passed over.
bool value_of(const std::string &line, const std::string &home, std::string *out)
{
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"')
        return false;
    std::string v = line.substr(key.size(), line.size() - key.size() - 1);
    if (v.compare(0, 5, "$HOME") == 0 && (v.size() == 5 || v[5] == '/'))
        v = home + v.substr(5);
    else if (v.empty() || v[0] != '/')
        return false;
    *out = v;
    return true;
}

// Makes folder and the folders above it that are missing.
bool make_all(const std::string &folder)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string pictures(const std::string &config_home, const std::string &home)
{
    std::string config = !config_home.empty() && config_home[0] == '/' ? config_home : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(dirs, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        value_of(line, home, &found); // the last one stands, as the shell would read it
    }
    if (!found.empty())
        return found;
    return home.empty() ? "" : home + "/Pictures";
}

void set(const std::string &folder) { chosen = folder; }

bool ready(std::string *folder, std::string *error)
{
    if (!chosen.empty()) {
        *folder = chosen;
        return true;
    }
    std::string pictures_folder = pictures(variable("XDG_CONFIG_HOME"), variable("HOME"));
    if (pictures_folder.empty()) {
        *error = "cannot save: no home folder to save in";
        return false;
    }
    *folder = pictures_folder + "/ballsim";
    if (make_all(*folder))
        return true;
    *error = "cannot save in " + *folder + ": " + std::strerror(errno);
    return false;
}

} // namespace save_folder

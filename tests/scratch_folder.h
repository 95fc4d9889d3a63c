// SPDX-License-Identifier: MIT
// A fresh folder for a test's files, removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <stdlib.h>

class scratch_folder {
public:
    // Made in the test's temporary folder, named from prefix; empty when it could not be.
    explicit scratch_folder(const std::string &prefix)
    {
        std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data()))
            dir = pattern;
    }
    ~scratch_folder()
    {
        if (!dir.empty()) {
            std::string command = "rm -rf '" + dir + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }
    scratch_folder(const scratch_folder &) = delete;
    scratch_folder &operator=(const scratch_folder &) = delete;

    std::string path(const std::string &name) const { return dir + "/" + name; }

    void put(const std::string &name, const std::string &text) const { std::ofstream(path(name)) << text; }

    // The file's bytes, or "(missing)".
    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return in ? text.str() : "(missing)";
    }

    // Every name in the folder, hidden ones included (a temporary left behind is one), sorted.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        DIR *d = opendir(dir.c_str());
        while (const dirent *e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        if (d)
            closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

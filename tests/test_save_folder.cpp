// SPDX-License-Identifier: MIT
// Where the viewer saves: the desktop's pictures folder as user-dirs.dirs names it, on a
// table of such files, and the ballsim folder in it made when first needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "device/common/saving/save_folder.h"
#include "scratch_folder.h"

namespace {

TEST(SaveFolder, ThePicturesFolderAsUserDirsNamesIt)
{
    static const struct {
        const char *dirs; // user-dirs.dirs, or null for none
        const char *want; // under the home folder "/h"
    } cases[] = {
        {nullptr, "/h/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/h/Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/Fotos\"\r\n", "/h/Fotos"},        // written on another system
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", "/h/Pictures"},     // not a form the file allows
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "/h/Pictures"},       // another variable
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/h/b"}, // the last stands
    };
    for (const auto &c : cases) {
        scratch_folder config("save_folder");
        if (c.dirs)
            config.put("user-dirs.dirs", c.dirs);
        EXPECT_EQ(save_folder::pictures(config.path(""), "/h"), c.want) << (c.dirs ? c.dirs : "(none)");
    }
    EXPECT_EQ(save_folder::pictures("", ""), "") << "no home, no folder";
}

TEST(SaveFolder, TheBallsimFolderIsMadeWhenFirstNeededAndSaveDirStandsForIt)
{
    const char *was = std::getenv("HOME");
    std::string old_home = was ? was : "";
    scratch_folder home("save_home");
    home.put("user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/My Pictures/deep\"\n");
    setenv("HOME", home.path("").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.path("").c_str(), 1);
    std::string folder, error;
    ASSERT_TRUE(save_folder::ready(&folder, &error)) << error;
    EXPECT_EQ(folder, home.path("") + "/My Pictures/deep/ballsim");
    struct stat st {};
    EXPECT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    save_folder::set("/somewhere/else");
    ASSERT_TRUE(save_folder::ready(&folder, &error));
    EXPECT_EQ(folder, "/somewhere/else");
    save_folder::set("");

    home.put("file", "x");
    setenv("XDG_CONFIG_HOME", (home.path("") + "/nothing").c_str(), 1);
    setenv("HOME", home.path("file").c_str(), 1); // a file where the home should be
    EXPECT_FALSE(save_folder::ready(&folder, &error));
    EXPECT_NE(error.find("cannot save in"), std::string::npos) << error;
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", old_home.c_str(), 1);
}

} // namespace

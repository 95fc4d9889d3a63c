// SPDX-License-Identifier: MIT
// The viewer in the window, without a window: which presses are the viewer's keys, the
// layout of every program's keys and the window's in columns for F1, and the sheet drawn
// with the real font, which must fit the window and hold every key.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "device/sdl/help_overlay.h"
#include "device/common/viewer.h"
#include "device/sdl/viewer_keys_sdl.h"
#include "overlay_texts.h"

namespace {

using viewer::action;

// No action: the key is the program's.
constexpr int program_key = -1;

// Folds the lookup into one int, so that a case can expect an action or program_key alike. The
// action a starts out unset and is read only after the lookup returned true.
int action_of(SDL_Keycode sym, uint16_t mod, bool help_shown = false)
{
    SDL_Keysym key{};
    key.sym = sym;
    key.mod = mod;
    action a;
    return viewer_keys_sdl::action_of(key, help_shown, &a) ? static_cast<int>(a) : program_key;
}

TEST(ViewerKeys, TakenWithTheirModifiersOnly)
{
    static const struct {
        SDL_Keycode sym;
        uint16_t mod;
        int want;
    } cases[] = {
        {SDLK_PAUSE, 0, int(action::pause)},
        {SDLK_PAUSE, KMOD_LCTRL, int(action::pause)},
        {SDLK_p, KMOD_LCTRL, int(action::pause)},
        {SDLK_p, KMOD_RCTRL | KMOD_NUM, int(action::pause)}, // Num Lock does not matter
        {SDLK_p, 0, program_key},
        {SDLK_RIGHT, KMOD_LCTRL, int(action::step)},
        {SDLK_RIGHT, 0, program_key},
        {SDLK_LEFT, KMOD_LCTRL, int(action::step_back)},
        {SDLK_LEFT, 0, program_key},
        {SDLK_F11, KMOD_LCTRL, int(action::slower)},
        {SDLK_F11, 0, int(action::fullscreen)},
        {SDLK_F11, KMOD_LSHIFT, int(action::fullscreen)},
        {SDLK_F11, KMOD_LALT, int(action::fullscreen)},
        {SDLK_F11, KMOD_LCTRL | KMOD_LALT, program_key},
        {SDLK_F12, KMOD_RCTRL, int(action::faster)},
        {SDLK_F12, 0, program_key},
        {SDLK_0, KMOD_LCTRL, int(action::normal)},
        {SDLK_KP_0, KMOD_LCTRL, int(action::normal)},
        {SDLK_EQUALS, KMOD_LCTRL, int(action::zoom_in)},
        {SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, int(action::zoom_in)}, // Ctrl and +
        {SDLK_KP_PLUS, KMOD_LCTRL, int(action::zoom_in)},
        {SDLK_MINUS, KMOD_LCTRL, int(action::zoom_out)},
        {SDLK_KP_MINUS, KMOD_LCTRL, int(action::zoom_out)},
        {SDLK_MINUS, 0, program_key},
        {SDLK_F5, KMOD_LCTRL, int(action::picture)},
        {SDLK_F5, 0, program_key},
        {SDLK_F6, KMOD_LCTRL, int(action::save_session)},
        {SDLK_F6, 0, program_key},
        {SDLK_F7, KMOD_LCTRL, int(action::recording)},
        {SDLK_F10, KMOD_LCTRL, int(action::release_mouse)},
        {SDLK_r, KMOD_LCTRL, int(action::restart)},
        {SDLK_m, KMOD_LCTRL, int(action::mute)}, // not the program's Ctrl+M, which is Enter's code
        {SDLK_m, 0, program_key},
        {SDLK_r, KMOD_LCTRL | KMOD_LALT, program_key},
        {SDLK_F1, 0, int(action::help)},
        {SDLK_F1, KMOD_LSHIFT, int(action::help)},
        {SDLK_F1, KMOD_LCTRL, program_key},
        {SDLK_F2, 0, int(action::lab)},
        {SDLK_F2, KMOD_LCTRL | KMOD_LALT, int(action::lab)},
        {SDLK_RETURN, KMOD_LALT, int(action::fullscreen)},
        {SDLK_KP_ENTER, KMOD_RALT, int(action::fullscreen)},
        {SDLK_RETURN, 0, program_key},
        {SDLK_p, KMOD_LCTRL | KMOD_LALT, program_key},
        {SDLK_p, KMOD_LALT, int(action::pause)},
        {SDLK_p, KMOD_RALT | KMOD_LSHIFT, int(action::pause)},
        {SDLK_n, KMOD_LALT | KMOD_LGUI, program_key},
        {SDLK_F5, KMOD_LCTRL | KMOD_LGUI, program_key},
        {SDLK_ESCAPE, 0, program_key},
        {SDLK_a, KMOD_LCTRL, program_key}, // Ctrl+A is the program's code 1
    };
    for (const auto &c : cases)
        EXPECT_EQ(action_of(c.sym, c.mod), c.want) << SDL_GetKeyName(c.sym) << " with modifiers " << c.mod;
}

TEST(ViewerKeys, EscOnlyHidesTheListWhileItIsShown)
{
    // Esc gives the same action as F1, and only the help_shown argument makes it a viewer's key.
    // Shift changes nothing, while Ctrl hands the key back to the program even with the list up.
    EXPECT_EQ(action_of(SDLK_ESCAPE, 0, true), int(action::help));
    EXPECT_EQ(action_of(SDLK_ESCAPE, KMOD_LSHIFT, true), int(action::help));
    EXPECT_EQ(action_of(SDLK_ESCAPE, KMOD_LCTRL, true), program_key);
    EXPECT_EQ(action_of(SDLK_ESCAPE, 0, false), program_key);
}

// The window's keys of each action as the list names them: "Pause, Ctrl+P, Alt+P".
const char *const listed_keys[] = {
#define VIEWER_ACTION(name, effect, site, site_keys, window_keys) window_keys,
#include "device/common/viewer_actions.def"
#undef VIEWER_ACTION
};

std::vector<std::string> split_keys(const std::string &keys)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < keys.size();) {
        size_t end = std::min(keys.find(", ", at), keys.size());
        out.push_back(keys.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// A key as the list writes it, "Ctrl+Right", pressed: SDL's names but for Enter and Esc.
SDL_Keysym pressed(std::string key)
{
    SDL_Keysym k{};
    for (auto [prefix, mod] : {std::pair{"Ctrl+", KMOD_LCTRL}, {"Alt+", KMOD_LALT}})
        if (key.rfind(prefix, 0) == 0 && key.size() > std::strlen(prefix)) {
            k.mod |= mod;
            key.erase(0, std::strlen(prefix));
        }
    k.sym = SDL_GetKeyFromName(key == "Enter" ? "Return" : key == "Esc" ? "Escape" : key.c_str());
    return k;
}

// A row of the table as the list writes its key: the keypad's keys and Ctrl and + are the
// main keys' (Ctrl and = on the keyboard the list's names come from).
std::string written(const viewer_keys_sdl::key &row)
{
    using viewer_keys_sdl::with;
    std::string name = SDL_GetKeyName(row.sym);
    if (name.rfind("Keypad ", 0) == 0)
        name.erase(0, 7);
    name = name == "Return" ? "Enter" : name == "+" ? "=" : name;
    bool alt = row.mods == with::alt || row.mods == with::alt_only;
    return (row.mods == with::ctrl ? "Ctrl+" : alt ? "Alt+" : "") + name;
}

// The table and the list agree both ways: each key the list names for the window is its
// action there, and each row of the table is a key the list names for the row's action.
TEST(ViewerKeys, TheTableIsTheList)
{
    ASSERT_EQ(std::size(listed_keys), static_cast<size_t>(viewer::action_count));
    for (int i = 0; i < viewer::action_count; ++i) {
        const viewer::action_info &info = viewer::actions[i];
        EXPECT_EQ(static_cast<int>(info.what), i);
        std::vector<std::string> keys = split_keys(listed_keys[i]);
        bool letter = false;
        for (const std::string &key : keys) {
            SDL_Keysym k = pressed(key);
            action a;
            EXPECT_NE(k.sym, SDLK_UNKNOWN) << info.name << ": " << key << " is no key";
            EXPECT_TRUE(viewer_keys_sdl::action_of(k, false, &a) && a == info.what)
                << info.name << ": " << key << " is not its key in the window";
            letter = letter || (k.mod == KMOD_LALT && k.sym >= SDLK_a && k.sym <= SDLK_z);
        }
        EXPECT_TRUE(letter) << info.name << " has no key of Alt and a letter";
    }
    for (int r = 0; r < viewer_keys_sdl::table_size; ++r) {
        const viewer_keys_sdl::key &row = viewer_keys_sdl::table[r];
        if (row.mods == viewer_keys_sdl::with::help_up)
            continue; // Esc, the program's key but while F1's list is up
        std::vector<std::string> keys = split_keys(listed_keys[static_cast<int>(row.what)]);
        EXPECT_NE(std::find(keys.begin(), keys.end(), written(row)), keys.end())
            << "row " << r << ": " << written(row) << " is not a key of " << viewer::about(row.what).name
            << " in the list";
    }
}

// "KEY<tab>EFFECT" lines of a text, in order, and its headings.
struct parsed {
    // A vector of pairs, not a map: the order of the keys and any repeated key are part of what
    // the layout test compares.
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> headings;
};

// Splits the text independently of lay_out, so the layout can be checked against it. Empty lines
// are dropped, and a line without a tab becomes both the key and the effect, since npos + 1 wraps
// to 0.
parsed parse(const std::string &text)
{
    parsed p;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        // With no newline left, substr has already clamped to the rest of the text, and moving to
        // the end stops the loop; npos + 1 would start it again from 0.
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("# ", 0) == 0)
            p.headings.push_back(line.substr(2));
        else if (!line.empty())
            p.keys.emplace_back(line.substr(0, line.find('\t')), line.substr(line.find('\t') + 1));
    }
    return p;
}

// Each key's effect, read back from the rows: its lines joined by spaces.
TEST(HelpLayout, EveryKeyAndEveryWordOfItsEffectWithinTheColumns)
{
    for (const auto &[program, text] : overlay_texts) {
        parsed want = parse(text);
        ASSERT_GE(want.keys.size(), 10u) << program;
        for (int columns : {100, 72, 50, 44}) { // room for the widest key and the longest word
            SCOPED_TRACE(testing::Message() << program << " in " << columns << " columns");
            int key_width = 0;
            std::vector<help_overlay::row> rows = help_overlay::lay_out(text, columns, &key_width);
            std::vector<std::string> headings;
            std::vector<std::pair<std::string, std::string>> keys;
            for (const help_overlay::row &r : rows) {
                if (r.heading) {
                    headings.push_back(r.text);
                    EXPECT_LE(static_cast<int>(r.text.size()), columns);
                    continue;
                }
                EXPECT_LE(static_cast<int>(r.key.size()), key_width) << r.key;
                EXPECT_LE(key_width + 2 + static_cast<int>(r.text.size()), columns) << r.text;
                if (!r.key.empty())
                    keys.emplace_back(r.key, r.text);
                else if (!keys.empty())
                    keys.back().second += (r.text.empty() ? "" : " ") + r.text;
            }
            EXPECT_EQ(headings, want.headings);
            EXPECT_EQ(keys, want.keys);
        }
    }
}

TEST(HelpLayout, WordsLongerThanTheRoomAreCutNotLost)
{
    int key_width = 0;
    // Ten columns less 1 for the key and 2 for the gap leave 7, so the 16 letters break into 7, 7
    // and 2, and "qr" still fits after "op".
    auto rows = help_overlay::lay_out("# h\nk\tabcdefghijklmnop qr\n", 10, &key_width);
    ASSERT_EQ(key_width, 1);
    std::string text;
    for (const auto &r : rows)
        if (!r.heading) {
            EXPECT_LE(static_cast<int>(r.text.size()), 10 - key_width - 2);
            // The bar marks the end of each row, so the final comparison checks where the breaks
            // fall as well as the letters.
            text += r.text + "|";
        }
    EXPECT_EQ(text, "abcdefg|hijklmn|op qr|");
}

// The sheet fits the output with room around it, grows with it, and shows text: light
// pixels on a dark, nearly opaque backdrop.
TEST(HelpSheet, FitsTheWindowAndShowsText)
{
    for (const auto &[program, text] : overlay_texts) {
        // Starts again at 0 for each program, because widths are compared only between sizes of
        // the same text.
        int previous_width = 0;
        for (auto [w, h] : {std::pair{640, 480}, {1280, 960}, {1920, 1440}}) {
            SCOPED_TRACE(testing::Message() << program << " in " << w << " x " << h);
            std::string error;
            ASSERT_TRUE(help_overlay::build(text, w, h, &error)) << error;
            overlay::sheet s = help_overlay::sheet();
            ASSERT_NE(s.pixels, nullptr);
            // At 640 x 480 the sheet may take at most 601 x 451 pixels, and by the check on a
            // third of the width it must be wider than 213.
            EXPECT_LE(s.width, w * 94 / 100);
            EXPECT_LE(s.height, h * 94 / 100);
            EXPECT_GT(s.width, w / 3);
            EXPECT_GT(s.width, previous_width);
            previous_width = s.width;
            int light = 0, see_through = 0;
            std::set<uint32_t> text_colours;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    // The pitch counts pixels, not bytes, as it indexes an array of uint32_t;
                    // alpha is in the top byte and blue in the lowest.
                    uint32_t p = s.pixels[y * s.pitch + x];
                    if ((p >> 24) < 0xC0)
                        ++see_through;
                    // Green and blue must both be high, so white counts as light but the yellow of
                    // the keys, with blue at 0x55, does not.
                    if ((p & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0)
                        ++light;
                    // Only fully opaque pixels are collected, which keeps the blended edges of
                    // letters out of the set; the grey 0x555555 is left out too.
                    if ((p >> 24) == 0xFF && (p & 0xFFFFFF) != 0x555555)
                        text_colours.insert(p & 0xFFFFFF);
                }
            EXPECT_EQ(see_through, 0);
            EXPECT_GT(light, s.width * s.height / 100);
            EXPECT_TRUE(text_colours.count(0xFFFF55)) << "no key in yellow";
            EXPECT_TRUE(text_colours.count(0xFFFFFF)) << "no effect in white";
        }
    }
    help_overlay::release();
    EXPECT_EQ(help_overlay::sheet().pixels, nullptr);
}

// Straight alpha over the output, only inside the clip and the output, at the sheet's place.
TEST(HelpSheet, BlendsOverTheOutputWithinTheClipAndEdges)
{
    // Two rows of two: opaque blue and half white, then a fully transparent pixel that still
    // carries a colour, and opaque green.
    uint32_t pixels[] = {0xFF0000FF, 0x80FFFFFF, 0x00123456, 0xFF00FF00};
    overlay::sheet s{pixels, 2, 2, 2, false, 3, 1}; // half of it over the right edge
    std::vector<uint32_t> out(4 * 3, 0x000000);
    // The area's last two numbers are the last column and row, inclusive: 3 and 2 cover the whole
    // 4 x 3 output.
    const overlay::area all{0, 0, 3, 2};
    overlay::blend(s, out.data(), 4, 4, 3, all);
    // The sheet starts at column 3, row 1, so only its left column lands on the output: the blue
    // here, the transparent pixel one row below.
    EXPECT_EQ(out[1 * 4 + 3], 0x0000FFu);
    EXPECT_EQ(out[2 * 4 + 3], 0u) << "transparent leaves the output as it was";
    s.x = s.y = 0;
    std::fill(out.begin(), out.end(), 0x000000);
    // Of the sheet now at the top left corner, only its pixel at column 1, row 1 is inside the
    // clip: the green, at index 1 * 4 + 1 = 5.
    overlay::blend(s, out.data(), 4, 4, 3, overlay::area{1, 1, 3, 2}); // row 1 and columns 1 on
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0u);
    EXPECT_EQ(out[4], 0u);
    EXPECT_EQ(out[5], 0x00FF00u);
    overlay::blend(s, out.data(), 4, 4, 3, all);
    // Alpha 0x80 is 128 of 255, so white over black gives 128, or 0x80, in each channel.
    EXPECT_EQ(out[1], 0x808080u) << "half white over black";
    s.centred = true;
    int x = 0, y = 0;
    overlay::place(s, 4, 3, &x, &y);
    // Centring takes half of what is left over: (4 - 2) / 2 = 1 across, and (3 - 2) / 2 rounds
    // down to 0.
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
}

} // namespace

// The choice of keys over keymaps recorded from an X server (`xkbcomp -xkb :N keymaps/de.xkb` after
// `setxkbmap de`), with the compose tables of a UTF-8 locale.
#include "platform/x11/KeyChoice.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zelvane::x11 {
namespace {

// A deleter of its own: fclose's declaration carries attributes that a template argument drops (GCC 14
// warns).
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The levels of the first group that Shift and AltGr (LevelThree, Mod5 here) reach, in keycode order.
std::vector<KeyLevel> recordedLevels(const std::string& layout)
{
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
    const std::string path = std::string(ZELVANE_RECORDED_KEYMAPS) + "/" + layout + ".xkb";
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
    EXPECT_TRUE(file) << path;
    if (!file)
        return {};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_file(context.get(), file.get(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                 XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    EXPECT_TRUE(keymap) << path;
    if (!keymap)
        return {};
    const xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t altGr = 1u << xkb_keymap_mod_get_index(keymap.get(), "Mod5");
    std::vector<KeyLevel> levels;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap.get());
         key <= xkb_keymap_max_keycode(keymap.get()); ++key) {
        const char* name = xkb_keymap_key_get_name(keymap.get(), key);
        for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap.get(), key, 0);
             ++level) {
            const xkb_keysym_t* syms = nullptr;
            xkb_mod_mask_t masks[8];
            if (xkb_keymap_key_get_syms_by_level(keymap.get(), key, 0, level, &syms) != 1)
                continue;
            const std::size_t count =
                xkb_keymap_key_get_mods_for_level(keymap.get(), key, 0, level, masks, 8);
            for (std::size_t i = 0; i < count; ++i) {
                if ((masks[i] & ~(shift | altGr)) == 0) {
                    levels.push_back({key, syms[0], (masks[i] & shift) != 0, (masks[i] & altGr) != 0,
                                      name && isMainBlockKey(name)});
                    break;
                }
            }
        }
    }
    return levels;
}

std::string keysymName(unsigned keysym)
{
    char name[64];
    xkb_keysym_get_name(keysym, name, sizeof name);
    return name;
}

// The keys as a person would name them: "dead_circumflex", "Shift+E", "AltGr+at".
std::vector<std::string> described(const std::vector<KeyLevel>& levels, const std::optional<KeyUnit>& keys)
{
    std::vector<std::string> names;
    for (const KeyStroke& stroke : keys.value_or(KeyUnit{})) {
        for (const KeyLevel& level : levels) {
            if (level.keycode == stroke.key && level.shift == stroke.shift && level.altGr == stroke.altGr) {
                names.push_back(std::string(stroke.shift ? "Shift+" : "") + (stroke.altGr ? "AltGr+" : "") +
                                keysymName(level.keysym));
                break;
            }
        }
    }
    return names;
}

TEST(KeyChoice, PicksTheOwnKeyElseTheDeadKeyAndTheKeyItChanges)
{
    using Keys = std::vector<std::string>;
    const std::vector<std::pair<char32_t, Keys>> de = {
        {U'e', {"e"}},
        {U'@', {"AltGr+at"}},
        {U'ê', {"dead_circumflex", "e"}},
        {U'Ê', {"dead_circumflex", "Shift+E"}},
        {U'é', {"dead_acute", "e"}},
        {U'^', {"dead_circumflex", "space"}},
        {U'`', {"Shift+dead_grave", "space"}},
        {U'´', {"dead_acute", "dead_acute"}}, // dead_acute, space makes an apostrophe
        {U'я', {}},
    };
    const std::vector<std::pair<char32_t, Keys>> es = {
        {U'ñ', {"ntilde"}},
        {U'á', {"dead_acute", "a"}},
        {U'Ü', {"Shift+dead_diaeresis", "Shift+U"}},
        {U'^', {"Shift+dead_circumflex", "space"}},
        {U'¨', {"Shift+dead_diaeresis", "Shift+dead_diaeresis"}},
    };
    for (const auto& [layout, table] : {std::pair{"de", de}, std::pair{"es", es}}) {
        const std::vector<KeyLevel> levels = recordedLevels(layout);
        ASSERT_FALSE(levels.empty());
        KeyChoice choice(levels, "C.UTF-8");
        for (const auto& [ch, keys] : table) {
            SCOPED_TRACE(std::string(layout) + " U+" + std::to_string(static_cast<unsigned>(ch)));
            EXPECT_EQ(described(levels, choice.keysFor(ch)), keys);
        }
    }
}

TEST(KeyChoice, WithoutComposeTablesOnlyOwnKeysCount)
{
    const std::vector<KeyLevel> levels = recordedLevels("de");
    ::setenv("XLOCALEDIR", "/nonexistent", 1);
    KeyChoice choice(levels, "C.UTF-8");
    EXPECT_TRUE(choice.keysFor(U'e'));
    EXPECT_FALSE(choice.keysFor(U'ê'));
    ::unsetenv("XLOCALEDIR");
}

} // namespace
} // namespace zelvane::x11

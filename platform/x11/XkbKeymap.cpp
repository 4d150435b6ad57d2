#include "platform/x11/XkbKeymap.h"

#include "platform/x11/X11Display.h"

#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace zelvane::x11 {
namespace {

// XTEST events come from the server's XTEST keyboard, and the core keyboard takes that device's map as
// they arrive; when a layout was set per device, the two maps differ, and only the XTEST one is right.
constexpr const char* XtestKeyboardName = "Virtual core XTEST keyboard";
constexpr int MaxDeviceId = 128;

bool isXtestKeyboard(Display* display, int id)
{
    XkbDeviceInfoPtr info = XkbGetDeviceInfo(display, 0, static_cast<unsigned>(id), 0, 0);
    if (!info)
        return false;
    const bool match = info->name && std::strcmp(info->name, XtestKeyboardName) == 0;
    XkbFreeDeviceInfo(info, XkbXI_AllDeviceFeaturesMask, True);
    return match;
}

bool hasXkb(Display* display)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    return XkbQueryExtension(display, &opcode, &event, &error, &major, &minor);
}

} // namespace

unsigned xtestKeyboardId(Display* display)
{
    ErrorTrap trap(display); // ids that are not keyboards answer BadKeyboard
    for (int id = 0; id < MaxDeviceId; ++id) {
        if (isXtestKeyboard(display, id))
            return static_cast<unsigned>(id);
    }
    return XkbUseCoreKbd;
}

std::optional<XkbKeymap> XkbKeymap::read(Display* display, KeymapOf keyboard)
{
    if (!hasXkb(display))
        return std::nullopt;
    const unsigned device = keyboard == KeymapOf::XtestKeyboard ? xtestKeyboardId(display) : XkbUseCoreKbd;
    XkbDescPtr desc = XkbGetMap(display, XkbAllClientInfoMask, device);
    if (!desc)
        return std::nullopt;
    XkbStateRec state{};
    const bool haveState = XkbGetState(display, XkbUseCoreKbd, &state) == Success;
    XkbKeymap keymap(desc, haveState ? state.group : 0);
    XkbGetNames(display, XkbKeyNamesMask, desc); // without names, keycodeNamed finds nothing
    return keymap;
}

XkbKeymap::XkbKeymap(XkbDescPtr desc, int group) : m_desc(desc), m_group(group)
{
    findModifierKeys();
}

void XkbKeymap::findModifierKeys()
{
    m_shiftKey = modifierKey(XK_Shift_L);
    m_controlKey = modifierKey(XK_Control_L);
    m_altKey = modifierKey(XK_Alt_L);
    m_level3Key = modifierKey(XK_ISO_Level3_Shift);
    m_altMask = m_altKey ? m_desc->map->modmap[*m_altKey] : 0;
    m_level3Mask = m_level3Key ? m_desc->map->modmap[*m_level3Key] : 0;
}

unsigned XkbKeymap::heldModifierMask() const
{
    return ShiftMask | ControlMask | m_altMask | m_level3Mask;
}

int XkbKeymap::groupOf(KeyCode keycode) const
{
    const int groups = XkbKeyNumGroups(m_desc.get(), keycode);
    if (groups == 0)
        return -1;
    if (m_group < groups)
        return m_group;
    const unsigned char info = XkbKeyGroupInfo(m_desc.get(), keycode);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange:
        return groups - 1;
    case XkbRedirectIntoRange:
        return XkbOutOfRangeGroupNumber(info) < groups ? XkbOutOfRangeGroupNumber(info) : 0;
    default:
        return m_group % groups;
    }
}

std::optional<unsigned> XkbKeymap::modifiersForLevel(KeyCode keycode, int level) const
{
    if (level == 0)
        return 0u;
    const XkbKeyTypePtr type = XkbKeyKeyType(m_desc.get(), keycode, groupOf(keycode));
    const unsigned pressable = (m_shiftKey ? ShiftMask : 0u) | m_level3Mask;
    std::optional<unsigned> best;
    for (int i = 0; i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        const unsigned mask = entry.mods.mask;
        if (!entry.active || entry.level != level || mask == 0 || (mask & ~pressable) != 0)
            continue;
        if (!best || std::popcount(mask) < std::popcount(*best))
            best = mask;
    }
    return best;
}

bool XkbKeymap::inMainBlock(KeyCode keycode) const
{
    if (!m_desc->names || !m_desc->names->keys)
        return false;
    const char* keyName = m_desc->names->keys[keycode].name;
    return isMainBlockKey(std::string_view(keyName, strnlen(keyName, XkbKeyNameLength)));
}

std::vector<KeyLevel> XkbKeymap::levels() const
{
    std::vector<KeyLevel> levels;
    for (int kc = m_desc->min_key_code; kc <= m_desc->max_key_code; ++kc) {
        const auto keycode = static_cast<KeyCode>(kc);
        const int group = groupOf(keycode);
        for (int level = 0; group >= 0 && level < XkbKeyGroupWidth(m_desc.get(), keycode, group); ++level) {
            const auto keysym =
                static_cast<std::uint32_t>(XkbKeySymEntry(m_desc.get(), keycode, level, group));
            auto mods = keysym == NoSymbol ? std::nullopt : modifiersForLevel(keycode, level);
            if (mods)
                levels.push_back({keycode, keysym, (*mods & ShiftMask) != 0, (*mods & m_level3Mask) != 0,
                                  inMainBlock(keycode)});
        }
    }
    return levels;
}

std::optional<KeyCode> XkbKeymap::keycodeFor(KeySym keysym) const
{
    return firstKeyTyping(keysym, false);
}

// A modifier key only helps when pressing it sets a modifier bit: on some maps a second key carries
// the same keysym without one (de puts ISO_Level3_Shift on RALT with no bit).
std::optional<KeyCode> XkbKeymap::modifierKey(KeySym keysym) const
{
    return firstKeyTyping(keysym, true);
}

std::optional<KeyCode> XkbKeymap::firstKeyTyping(KeySym keysym, bool setsModifier) const
{
    for (int kc = m_desc->min_key_code; kc <= m_desc->max_key_code; ++kc) {
        const auto keycode = static_cast<KeyCode>(kc);
        const int group = groupOf(keycode);
        if (group >= 0 && (!setsModifier || m_desc->map->modmap[kc] != 0) &&
            XkbKeySymEntry(m_desc.get(), keycode, 0, group) == keysym)
            return keycode;
    }
    return std::nullopt;
}

std::optional<KeyCode> XkbKeymap::keycodeNamed(std::string_view name) const
{
    if (!m_desc->names || !m_desc->names->keys || name.size() > XkbKeyNameLength)
        return std::nullopt;
    for (int kc = m_desc->min_key_code; kc <= m_desc->max_key_code; ++kc) {
        const char* keyName = m_desc->names->keys[kc].name;
        if (std::string_view(keyName, strnlen(keyName, XkbKeyNameLength)) == name)
            return static_cast<KeyCode>(kc);
    }
    return std::nullopt;
}

} // namespace zelvane::x11

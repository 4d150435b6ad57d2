#include "platform/x11/DeadKeys.h"

#include "base/Utf8.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace zelvane::x11 {
namespace {

std::unique_ptr<xkb_compose_table, DeadKeys::Free> loadTable(xkb_context* context, const std::string& locale)
{
    return std::unique_ptr<xkb_compose_table, DeadKeys::Free>(
        xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
}

} // namespace

void DeadKeys::Free::operator()(xkb_context* context) const
{
    xkb_context_unref(context);
}

void DeadKeys::Free::operator()(xkb_compose_table* table) const
{
    xkb_compose_table_unref(table);
}

DeadKeys::DeadKeys(std::unique_ptr<xkb_context, Free> context, std::unique_ptr<xkb_compose_table, Free> table)
    : m_context(std::move(context)), m_table(std::move(table))
{
}

std::optional<DeadKeys> DeadKeys::forLocale(const std::string& locale)
{
    std::unique_ptr<xkb_context, Free> context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
    if (!context)
        return std::nullopt;
    auto table = loadTable(context.get(), locale);
    if (!table)
        table = loadTable(context.get(), "C");
    if (!table)
        return std::nullopt;
    return DeadKeys(std::move(context), std::move(table));
}

std::string DeadKeys::userLocale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

bool DeadKeys::isDead(std::uint32_t keysym)
{
    return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
}

char32_t DeadKeys::compose(std::uint32_t dead, std::uint32_t next) const
{
    struct FreeState {
        void operator()(xkb_compose_state* state) const { xkb_compose_state_unref(state); }
    };
    std::unique_ptr<xkb_compose_state, FreeState> state(
        xkb_compose_state_new(m_table.get(), XKB_COMPOSE_STATE_NO_FLAGS));
    if (!state)
        return 0;
    xkb_compose_state_feed(state.get(), dead);
    xkb_compose_state_feed(state.get(), next);
    if (xkb_compose_state_get_status(state.get()) != XKB_COMPOSE_COMPOSED)
        return 0;
    std::array<char, 16> text{};
    const int size = xkb_compose_state_get_utf8(state.get(), text.data(), text.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= text.size())
        return 0;
    const std::string_view bytes(text.data(), static_cast<std::size_t>(size));
    const Utf8Char ch = decodeUtf8(bytes);
    return ch.valid && ch.length == bytes.size() ? ch.code : 0;
}

} // namespace zelvane::x11

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_compose_table;

namespace zelvane::x11 {

// What a dead key and the key after it compose, read from libxkbcommon's compose tables for a locale:
// the same tables (with the user's ~/.XCompose) that X programs compose dead keys with.
class DeadKeys final {
public:
    // The tables for `locale`, or for "C" when that locale has none; nullopt when neither loads.
    static std::optional<DeadKeys> forLocale(const std::string& locale);
    // The locale that the user's programs compose in: LC_ALL, LC_CTYPE or LANG, else "C".
    static std::string userLocale();

    // True for a keysym that is a dead key.
    static bool isDead(std::uint32_t keysym);
    // The single character that `dead` followed by `next` composes; 0 when they make none, or more.
    char32_t compose(std::uint32_t dead, std::uint32_t next) const;

    struct Free {
        void operator()(xkb_context* context) const;
        void operator()(xkb_compose_table* table) const;
    };

private:
    DeadKeys(std::unique_ptr<xkb_context, Free> context, std::unique_ptr<xkb_compose_table, Free> table);

    std::unique_ptr<xkb_context, Free> m_context;
    std::unique_ptr<xkb_compose_table, Free> m_table;
};

} // namespace zelvane::x11

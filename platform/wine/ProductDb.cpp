#include "platform/wine/ProductDb.h"

#include "platform/posix/WholeFile.h"

#include <cstdint>

namespace zelvane {
namespace {

// The wire format's field kinds; the ones without content here are stepped over by their size.
enum class Wire : std::uint8_t { Varint = 0, Fixed64 = 1, Bytes = 2, Fixed32 = 5 };

// Field numbers, as Battle.net's own message definitions have them.
constexpr std::uint64_t kProductInstalls = 1;
constexpr std::uint64_t kUid = 1;
constexpr std::uint64_t kProductCode = 2;
constexpr std::uint64_t kSettings = 3;
constexpr std::uint64_t kInstallPath = 1;

struct Field {
    std::uint64_t number = 0;
    std::optional<std::string_view> bytes; // the content of a Bytes field
};

// The fields of one message, one at a time. The format nests only by lengths, so a message inside another
// is read as a field's bytes, without recursion, and each size is checked before it is taken.
class Fields final {
public:
    explicit Fields(std::string_view bytes) : m_rest(bytes) {}

    // The next field; false at the end of the message and at the first malformed byte.
    bool next(Field& field)
    {
        std::uint64_t key = 0;
        if (m_rest.empty() || !(m_wellFormed = varint(key)))
            return false;
        field = {key >> 3, std::nullopt};
        switch (static_cast<Wire>(key & 7)) {
        case Wire::Varint:
            m_wellFormed = varint(key);
            break;
        case Wire::Fixed64:
            m_wellFormed = skip(8);
            break;
        case Wire::Fixed32:
            m_wellFormed = skip(4);
            break;
        case Wire::Bytes:
            m_wellFormed = bytes(field);
            break;
        default: // the old group markers, and kinds that do not exist
            m_wellFormed = false;
        }
        return m_wellFormed;
    }
    // After next() said false: whether the message ended where its bytes did.
    bool wellFormed() const { return m_wellFormed; }

private:
    bool varint(std::uint64_t& value)
    {
        value = 0;
        for (unsigned shift = 0; shift < 64 && !m_rest.empty(); shift += 7) {
            const auto byte = static_cast<unsigned char>(m_rest.front());
            m_rest.remove_prefix(1);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool skip(std::size_t size)
    {
        if (m_rest.size() < size)
            return false;
        m_rest.remove_prefix(size);
        return true;
    }
    bool bytes(Field& field)
    {
        std::uint64_t size = 0;
        if (!varint(size) || size > m_rest.size())
            return false;
        field.bytes = m_rest.substr(0, static_cast<std::size_t>(size));
        m_rest.remove_prefix(static_cast<std::size_t>(size));
        return true;
    }

    std::string_view m_rest;
    bool m_wellFormed = true;
};

// What an install's message says of it.
struct Install {
    std::string_view uid;
    std::string_view productCode;
    std::string_view settings;
};

// The Bytes field `number` of the message, the last one winning as the format has it for a field that is not
// repeated; nothing when the message is malformed or has none.
std::optional<std::string_view> lastBytes(std::string_view message, std::uint64_t number)
{
    std::optional<std::string_view> found;
    Fields fields(message);
    for (Field field; fields.next(field);)
        if (field.number == number && field.bytes)
            found = field.bytes;
    return fields.wellFormed() ? found : std::nullopt;
}

// Nothing when the message is malformed.
std::optional<Install> installOf(std::string_view message)
{
    Install install;
    Fields fields(message);
    for (Field field; fields.next(field);) {
        if (!field.bytes)
            continue;
        if (field.number == kUid)
            install.uid = *field.bytes;
        else if (field.number == kProductCode)
            install.productCode = *field.bytes;
        else if (field.number == kSettings)
            install.settings = *field.bytes;
    }
    return fields.wellFormed() ? std::optional<Install>(install) : std::nullopt;
}

} // namespace

std::optional<std::string> productInstallPath(std::string_view productDb, std::string_view product)
{
    // An install that cannot be read is passed over: the others, written whole, still count.
    Fields fields(productDb);
    for (Field field; fields.next(field);) {
        if (field.number != kProductInstalls || !field.bytes)
            continue;
        const std::optional<Install> install = installOf(*field.bytes);
        if (!install || (install->productCode != product && install->uid != product))
            continue;
        if (const auto installPath = lastBytes(install->settings, kInstallPath);
            installPath && !installPath->empty())
            return std::string(*installPath);
    }
    return std::nullopt;
}

std::optional<std::string> productInstallPathIn(const std::string& path, std::string_view product)
{
    std::string content;
    if (posix::readWholeFile(path, content, kProductDbLimit) != posix::ReadResult::Read)
        return std::nullopt;
    return productInstallPath(content, product);
}

} // namespace zelvane

#include "ui/support/ByteText.h"

#include <QByteArray>

namespace zelvane {

QString fromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace zelvane

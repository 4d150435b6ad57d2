#include "ui/Banner.h"

#include "platform/JpegDecoder.h"

#include <QFile>
#include <QPixmap>

// The picture is built into the ui library; a static library's resources must be registered by hand.
static void registerResources()
{
    Q_INIT_RESOURCE(zelvane);
}

namespace zelvane {

QImage loadBanner()
{
    registerResources();
    QFile file(QStringLiteral(":/banner.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    RgbImage decoded = decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()));
    if (decoded.empty())
        return {};
    QImage image(decoded.rgb.data(), decoded.width, decoded.height, decoded.width * 3, QImage::Format_RGB888);
    return image.copy(); // the decoded buffer goes away with `decoded`
}

Banner::Banner(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QImage image = loadBanner();
    if (!image.isNull())
        setPixmap(QPixmap::fromImage(image));
}

} // namespace zelvane

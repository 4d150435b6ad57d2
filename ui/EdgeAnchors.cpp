#include "ui/EdgeAnchors.h"

#include <QEvent>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zelvane {
namespace {

class EdgeAnchors final : public QObject {
public:
    EdgeAnchors(QWidget* client, QSize ownSize) : QObject(client), m_client(client), m_ownSize(ownSize)
    {
        client->installEventFilter(this);
    }

    void add(QWidget* control, Follow follow)
    {
        m_controls.push_back({control, follow, control->geometry()});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_client && event->type() == QEvent::Resize)
            layOut();
        return false;
    }

private:
    struct Control {
        QWidget* widget;
        Follow follow;
        QRect own; // its place at the area's own size
    };

    void layOut()
    {
        const int wider = std::max(0, m_client->width() - m_ownSize.width());
        const int taller = std::max(0, m_client->height() - m_ownSize.height());
        for (const Control& control : m_controls) {
            QRect place = control.own;
            switch (control.follow) {
            case Follow::Stretches:
                place.adjust(0, 0, wider, taller);
                break;
            case Follow::Bottom:
                place.translate(0, taller);
                break;
            case Follow::BottomRight:
                place.translate(wider, taller);
                break;
            case Follow::Centre:
                place.translate(wider / 2, 0);
                break;
            }
            control.widget->setGeometry(place);
        }
    }

    QWidget* m_client;
    QSize m_ownSize;
    std::vector<Control> m_controls;
};

} // namespace

void followEdges(QWidget* client, QSize ownSize,
                 std::initializer_list<std::pair<const char*, Follow>> controls)
{
    auto* anchors = new EdgeAnchors(client, ownSize);
    for (const auto& [name, follow] : controls)
        if (auto* control =
                client->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
            anchors->add(control, follow);
}

} // namespace zelvane

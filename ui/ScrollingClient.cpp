#include "ui/ScrollingClient.h"

#include <QScrollArea>
#include <QScrollBar>

namespace zelvane {
namespace {

class ScrollingClient final : public QScrollArea {
public:
    explicit ScrollingClient(QWidget* client)
    {
        setObjectName(QStringLiteral("ScrollingClient"));
        setFrameShape(QFrame::NoFrame);
        // Not a stop of the Tab key of its own: the client's controls keep their order.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setWidget(client);
        // What shows beside a client that does not grow is the client's own colour.
        setBackgroundRole(QPalette::Window);
        viewport()->setBackgroundRole(QPalette::Window);
        setPalette(client->palette());
    }

    // The window starts at the client's size, not at the few lines a scroll area asks for by default.
    QSize sizeHint() const override { return widget()->minimumSize().expandedTo(widget()->sizeHint()); }

    // As small as the scroll bars and a corner of the client.
    QSize minimumSizeHint() const override
    {
        const int bar = verticalScrollBar()->sizeHint().width();
        return {bar * 4, bar * 4};
    }
};

} // namespace

QWidget* scrollingWhenSmaller(QWidget* client)
{
    return new ScrollingClient(client);
}

} // namespace zelvane

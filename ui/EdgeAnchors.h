#pragma once

#include <QSize>

#include <initializer_list>
#include <utility>

class QWidget;

namespace zelvane {

// How a control follows its window's client area when that grows past its own size.
enum class Follow {
    Stretches,   // grows with the area, both ways
    Bottom,      // keeps its distance to the left and bottom edges
    BottomRight, // keeps its distance to the right and bottom edges
    Centre,      // keeps its distance to the top, centred across
};

// Lays out the named controls of `client` as they follow its edges, from their places at `ownSize`; the
// others stay where they are. At its own size nothing moves.
void followEdges(QWidget* client, QSize ownSize,
                 std::initializer_list<std::pair<const char*, Follow>> controls);

} // namespace zelvane

#pragma once

class QScreen;
class QWidget;

namespace zelvane {

// The screen the player is on: that of `near` while it is shown on one, else the one under the pointer,
// else the primary screen.
QScreen* playersScreen(const QWidget* near);

// Moves `window` so that its frame is centred on the free area of the player's screen, the one its owner
// is on (see playersScreen).
void centreWindow(QWidget* window);

enum class Placement { AsPlaced, Centred };
// From now on, each time `window` is shown it is kept inside the free area of its screen, whatever the
// scale: moved in, and made smaller where its size limits allow. One that cannot be made small enough keeps
// its title bar in, at the area's top left. A Centred window is centred (see centreWindow) at each show.
void keepOnScreen(QWidget* window, Placement placement = Placement::AsPlaced);

} // namespace zelvane

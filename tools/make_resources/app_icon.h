#pragma once

#include <QImage>

namespace make_resources {

// The program's icon for menus and docks: a prize wheel with a pointer, drawn
// straight at `side` pixels on a transparent ground. Small sizes leave out the rim bulbs.
QImage paintAppIcon(int side);

}  // namespace make_resources

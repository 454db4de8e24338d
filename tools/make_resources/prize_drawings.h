#pragma once

#include <QPainter>

namespace make_resources {

// Prize drawings, each filling a 100 × 100 box at the painter's origin.
void drawTelevision(QPainter& painter);
void drawBicycle(QPainter& painter);
void drawGiftBox(QPainter& painter);
void drawMobilePhone(QPainter& painter);

}  // namespace make_resources

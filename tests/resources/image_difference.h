#pragma once

#include <QImage>

// Mean absolute difference of the red, green and blue values (0 … 255) after
// both pictures are scaled to side × side.
double meanColourDifference(const QImage& a, const QImage& b, int side = 64);

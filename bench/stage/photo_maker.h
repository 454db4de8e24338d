#pragma once

#include <QByteArray>
#include <QSize>

namespace rotafor::bench {

// A photo-like JPEG (soft gradients with grain) of `size`, about `targetBytes` long. Different
// seeds give different bytes.
QByteArray makePhoto(QSize size, qint64 targetBytes, unsigned seed);

}  // namespace rotafor::bench

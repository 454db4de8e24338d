#pragma once

#include <QImage>
#include <QString>

namespace make_resources {

// Writes the picture to the path in the given format, creating its directory;
// prints the reason and returns false on failure.
bool writePicture(const QImage& image, const QString& path, const char* format, int quality = 90);

}  // namespace make_resources

#include "picture_output.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTextStream>

namespace make_resources {

bool writePicture(const QImage& image, const QString& path, const char* format, int quality) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    // JPEG has no alpha; the PNG icons keep their transparent ground.
    const bool opaque = QByteArray(format) == "jpeg";
    if (writer.write(opaque ? image.convertToFormat(QImage::Format_RGB32) : image)) {
        return true;
    }
    QTextStream(stderr) << path << ": " << writer.errorString() << '\n';
    return false;
}

}  // namespace make_resources

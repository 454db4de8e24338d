/*
 * Reports unshowable data-folder pictures to the operator. The listener installed by
 * tellOperatorOfPictureFaults queues a call of tell on the application's thread with the faulty
 * bytes. tell looks among the eight prize pictures and the background picture for the file holding
 * exactly those bytes, and posts a notice naming it and the reason. Bytes that match none of these
 * files, and files told before, are skipped; forgetToldPictureFaults empties the told set.
 */
#include "framework/dialogs/picture_notices.h"

#include <set>

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include "framework/dialogs/notices.h"
#include "framework/files/files.h"

namespace rotafor::services {
namespace {

std::set<QString>& toldFiles() {
    static std::set<QString> files;  // touched on the main thread only
    return files;
}

QStringList pictureFiles() {
    QStringList files;
    // Slots 1 to 8, e.g. slot 3 gives the run directory plus "/奖品图片/3.jpg", and the background
    // picture comes last.
    for (int slot = 1; slot <= 8; ++slot) {
        files << prizePicturePath(slot);
    }
    files << dataPath(QStringLiteral("\\底图.jpg"));
    return files;
}

// The picture file of the data folder that holds `data`, or an empty text.
QString fileHolding(const QByteArray& data) {
    for (const QString& path : pictureFiles()) {
        // Sizes are compared first, so only files of the same size are read in full.
        if (fileSize(path) == data.size() && readFile(path) == data) {
            return path;
        }
    }
    return {};
}

void tell(const QByteArray& data, PictureFault fault) {
    const QString path = fileHolding(data);
    // insert reports false for a file already in the set, so each file is told once until the set
    // is cleared.
    if (path.isEmpty() || !toldFiles().insert(path).second) {
        return;
    }
    postNotice(QStringLiteral("图片无法显示，程序按没有这张图片继续运行。\r\n原因：") +
               pictureFaultReason(fault) + QStringLiteral("\r\n文件：") + displayPath(path));
}

}  // namespace

QString pictureFaultReason(PictureFault fault) {
    switch (fault) {
        case PictureFault::NotAPicture:
            return QStringLiteral("不是程序能显示的图片格式（请使用 JPEG 图片）");
        case PictureFault::NoImageData:
            return QStringLiteral("图片文件已损坏，读不出任何图像");
        case PictureFault::TooLarge:
            return QStringLiteral("图片太大，显示它需要的内存超过 256 MB（请把图片缩小后再使用）");
        case PictureFault::TooManyScans:
            return QStringLiteral("图片文件的编码异常（渐进式扫描次数过多）");
        case PictureFault::None:
            break;
    }
    return {};
}

void tellOperatorOfPictureFaults() {
    setPictureFaultListener([](const QByteArray& data, PictureFault fault) {
        QCoreApplication* application = QCoreApplication::instance();
        // Without an application object there is no event loop to carry the fault, and it is
        // dropped.
        if (application == nullptr) {
            return;
        }
        // The bytes and the fault are captured by value, and the queued call runs tell on the
        // application object's thread, where the told set is kept.
        QMetaObject::invokeMethod(
            application, [data, fault] { tell(data, fault); }, Qt::QueuedConnection);
    });
}

void forgetToldPictureFaults() {
    toldFiles().clear();
}

}  // namespace rotafor::services

#include "app/program_setup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

#include "build_config.h"
#include "framework/picture/picture_cache.h"

namespace rotafor {
namespace {

void useChineseFonts() {
    // The stage's designed faces, mapped to installed fonts of the same style.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("隶书"), QStringLiteral("AR PL UKai CN"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
}

// Qt's own dialogs (files, fonts, colours) in Chinese, like the rest of the program.
void useChineseDialogs(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

void setUpApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Rotafor"));
    QApplication::setApplicationVersion(QString::fromUtf8(build::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(build::kApplicationId));
    useChineseFonts();
    useChineseDialogs(application);
    // Large photos are decoded once for the sizes they are shown at, not at every start.
    PictureCache::shared().keepDecodedOnDisk(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
        QStringLiteral("/pictures"));
}

}  // namespace rotafor

#include "framework/dialogs/dialog_frame.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include "framework/dialogs/openbox_frame.h"

namespace rotafor::services {
namespace {

// Qt's translations do not cover the file types; these are the names a Chinese desktop uses.
class ChineseFileTypes : public QAbstractFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QStringLiteral("文件夹");
        }
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix + QStringLiteral(" 文件");
    }
};

// The file list formats sizes and dates in the system's language, which on a machine without
// a Chinese locale is English; this shows them the Chinese way.
class ChineseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        switch (index.column()) {
            case kSizeColumn:
                return files->isDir(source)
                           ? QVariant(QString())
                           : QVariant(chinese.formattedDataSize(files->size(source)));
            case kDateColumn:
                return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

}  // namespace

void useDialogFrame(QWidget& window, Qt::WindowFlags extra) {
    window.setWindowFlags(kDialogFrame | extra);
    keepMinimiseButtonOffUnderOpenbox(window);
}

void centreOnScreen(QWidget& window, QSize outerSize) {
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget() : &window;
    const QScreen* screen = owner->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    window.move(area.x() + (area.width() - outerSize.width()) / 2,
                area.y() + (area.height() - outerSize.height()) / 2);
}

void useChineseFileList(QFileDialog& dialog) {
    static ChineseFileTypes types;
    dialog.setIconProvider(&types);
    dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
    dialog.setProxyModel(new ChineseFileDetails(&dialog));
    dialog.resize(qMax(dialog.width(), 720), qMax(dialog.height(), 440));
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->setLocale(dialog.locale());
        list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        list->header()->setStretchLastSection(false);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

}  // namespace rotafor::services

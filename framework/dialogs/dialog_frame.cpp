#include "framework/dialogs/dialog_frame.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

#include "framework/dialogs/openbox_frame.h"
#include "framework/screen/screen.h"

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

// Puts a window about to be mapped, whose size and the place Qt gave it are known, on the
// operator's screen.
void placeOnOperatorScreen(QWidget& window) {
    QScreen* target = operatorScreen();
    if (target == nullptr) {
        return;
    }
    const QRect area = target->geometry();
    if (window.testAttribute(Qt::WA_Moved)) {
        // Placed by its code: kept where it is when that is on the operator's screen.
        if (window.screen() == target && area.contains(window.geometry().center())) {
            return;
        }
    } else {
        // Qt centres a dialog over its owner, or a free one on the screen under the mouse.
        const QWidget* owner = window.parentWidget();
        if (owner != nullptr && owner->window()->screen() == target) {
            return;
        }
    }
    window.setScreen(target);
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

class OperatorScreenKeeper : public QObject {
public:
    static constexpr const char* kName = "operatorScreenKeeper";

    explicit OperatorScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show) {
            placeOnOperatorScreen(m_window);
        }
        return false;
    }

private:
    QWidget& m_window;
};

// Every dialog of the program, whoever made it.
class DialogsOnOperatorScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                placeOnOperatorScreen(*dialog);
            }
        }
        return false;
    }
};

}  // namespace

void useDialogFrame(QWidget& window, Qt::WindowFlags extra) {
    window.setWindowFlags(kDialogFrame | extra);
    keepMinimiseButtonOffUnderOpenbox(window);
    keepOnOperatorScreen(window);
}

void keepDialogsOnOperatorScreen() {
    static QPointer<QObject> filter;
    if (filter == nullptr && QCoreApplication::instance() != nullptr) {
        filter = new DialogsOnOperatorScreen(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

void keepOnOperatorScreen(QWidget& window) {
    if (window.findChild<QObject*>(QLatin1String(OperatorScreenKeeper::kName),
                                   Qt::FindDirectChildrenOnly) == nullptr) {
        new OperatorScreenKeeper(window);
    }
}

void centreOnScreen(QWidget& window, QSize outerSize) {
    const QScreen* screen = operatorScreen();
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

/*
 * Backs CommonDialog: open() either passes the dialog to the hook or shows Qt's own file dialog,
 * or a font dialog followed by a colour dialog. Every path reads and writes the single Values
 * record that the property accessors expose. The file path turns the pipe-separated filter into Qt
 * name filters, selects the initial one, and copies the confirmed path and filter back. The font
 * path starts from font() and converts the chosen size to points with pointsOf. A refusal leaves
 * Values unchanged; on the hook path this is done by restoring a saved copy.
 */
#include "framework/dialogs/common_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>

#include "framework/dialogs/colour_value.h"
#include "framework/dialogs/dialog_frame.h"
#include "framework/dialogs/file_filter.h"
#include "framework/files/files.h"

namespace rotafor::services {
namespace {

std::function<bool(CommonDialog&)>& commonDialogHook() {
    // One hook serves the whole program, set by setCommonDialogHook; while it is an empty
    // function, real dialogs are shown.
    static std::function<bool(CommonDialog&)> hook;
    return hook;
}

// Point size of a font that may have been given in pixels.
int pointsOf(const QFont& font) {
    if (font.pointSizeF() > 0) {
        return qRound(font.pointSizeF());
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dots per inch is assumed, so a 16-pixel font gives 16 × 72 / 96 = 12
    // points.
    const qreal dotsPerInch = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return qRound(font.pixelSize() * 72.0 / dotsPerInch);
}

}  // namespace

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

bool CommonDialog::open(QWidget* parent) {
    if (const auto& hook = commonDialogHook()) {
        // The copy is taken before the hook can write properties, so a false answer undoes
        // anything it set.
        const Values before = m_values;
        const bool confirmed = hook(*this);
        if (!confirmed) {
            m_values = before;
        }
        return confirmed;
    }
    // Every kind other than kFont, unknown numbers included, shows the file dialog.
    return m_values.kind == kFont ? openFontDialog(parent) : openFileDialog(parent);
}

QFont CommonDialog::font() const {
    QFont font = QApplication::font();
    if (!m_values.fontName.isEmpty()) {
        font.setFamilies({m_values.fontName});
    }
    // A size of 0 or less keeps the size of the application font.
    if (m_values.fontSize > 0) {
        font.setPointSize(m_values.fontSize);
    }
    font.setBold(m_values.bold);
    font.setItalic(m_values.italic);
    font.setUnderline(m_values.underline);
    font.setStrikeOut(m_values.strikeout);
    return font;
}

bool CommonDialog::openFileDialog(QWidget* parent) {
    const bool saving = m_values.kind == kSaveFile;
    QFileDialog dialog(parent);
    // Qt's own dialog is needed because useChineseFileList looks for its tree view child, which a
    // native dialog does not have.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    useDialogFrame(dialog);
    useChineseFileList(dialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString defaultTitle = saving ? QStringLiteral("另存为") : QStringLiteral("打开");
    dialog.setWindowTitle(m_values.title.isEmpty() ? defaultTitle : m_values.title);

    const QStringList nameFilters = nameFiltersFromPairs(m_values.filter);
    QString activeFilter;
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        activeFilter = nameFilters.constFirst();
        // An out-of-range filterIndex leaves the first filter active: index 5 with two filters
        // shows the first.
        if (m_values.filterIndex >= 0 && m_values.filterIndex < nameFilters.size()) {
            activeFilter = nameFilters[m_values.filterIndex];
            dialog.selectNameFilter(activeFilter);
        }
    }
    if (!m_values.initialDirectory.isEmpty()) {
        dialog.setDirectory(toLocalPath(m_values.initialDirectory));
    }
    QString suffix = m_values.defaultExtension;
    // Leading dots are stripped, so a default extension given as ".txt" reaches the dialog as
    // "txt".
    while (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    if (!m_values.fileName.isEmpty()) {
        const QString localName = toLocalPath(m_values.fileName);
        // Only a name the filter lets through is offered; one Enter must not take a file of
        // another kind.
        if (saving || activeFilter.isEmpty() || matchesNameFilter(activeFilter, localName)) {
            dialog.selectFile(localName);
        } else if (m_values.initialDirectory.isEmpty()) {
            dialog.setDirectory(QFileInfo(localName).absolutePath());
        }
    }

    // An acceptance with no selected file is treated as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    m_values.fileName = dialog.selectedFiles().constFirst();
    // The caller may go by the kind of file chosen, for a name typed without its ending.
    if (const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter()); chosen >= 0) {
        m_values.filterIndex = static_cast<int>(chosen);
    }
    return true;
}

bool CommonDialog::openFontDialog(QWidget* parent) {
    QFontDialog fontDialog(font(), parent);
    fontDialog.setOption(QFontDialog::DontUseNativeDialog);
    useDialogFrame(fontDialog);
    fontDialog.setWindowTitle(QStringLiteral("字体"));
    if (fontDialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The font is held here and only written to the properties after the colour dialog has closed.
    const QFont chosen = fontDialog.selectedFont();

    QColorDialog colourDialog(colourFromValue(m_values.colour), parent);
    colourDialog.setOption(QColorDialog::DontUseNativeDialog);
    useDialogFrame(colourDialog);
    colourDialog.setWindowTitle(QStringLiteral("颜色"));
    if (colourDialog.exec() == QDialog::Accepted) {
        m_values.colour = valueFromColour(colourDialog.selectedColor());
    }

    m_values.fontName = chosen.family();
    m_values.fontSize = pointsOf(chosen);
    // Only weights from Bold upward count as bold, so DemiBold reads as not bold.
    m_values.bold = chosen.weight() >= QFont::Bold;
    m_values.italic = chosen.italic();
    m_values.underline = chosen.underline();
    m_values.strikeout = chosen.strikeOut();
    return true;
}

void setCommonDialogHook(std::function<bool(CommonDialog&)> hook) {
    // The replacement takes effect on the next open().
    commonDialogHook() = std::move(hook);
}

}  // namespace rotafor::services

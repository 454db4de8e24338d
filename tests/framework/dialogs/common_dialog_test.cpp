/*
 * Checks CommonDialog and the helpers around it. Pure functions turn the "description|pattern"
 * filter string into QFileDialog name filters, add the "||" terminator, and convert colour
 * integers to QColor and back. The dialog tests set properties and call open(). Each one first
 * registers a whenModalShown callback that reads how the real QFileDialog, QFontDialog or
 * QColorDialog was set up, changes the choice, then accepts or rejects it. After open() returns,
 * the test checks the properties. ScopedCommonDialogHook replaces the shown dialogs with a
 * callback for as long as the hook object lives, and it records each opening.
 */
#include "framework/dialogs/common_dialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QTest>

#include "framework/dialogs/colour_value.h"
#include "framework/dialogs/file_filter.h"
#include "framework/dialogs/scoped_hooks.h"
#include "modal_answer.h"

namespace services = rotafor::services;
using rotafor::services::CommonDialog;
using rotafor::testing::whenModalShown;

class CommonDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Empty files are enough: the file dialog can select them, and the preselection rows have
        // real files to show.
        for (const char* name : {"a.jpg", "b.mp3"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        // Each pair becomes "description (patterns)", with ";" between patterns becoming a space.
        // So "图片|*.jpg;*.jpeg" gives "图片 (*.jpg *.jpeg)".
        QTest::newRow("one pair") << "图形文件(*.jpg)|*.jpg"
                                  << QStringList{"图形文件(*.jpg) (*.jpg)"};
        QTest::newRow("terminated")
            << "音乐文件(*.mp3)|*.mp3||" << QStringList{"音乐文件(*.mp3) (*.mp3)"};
        QTest::newRow("two pairs, several patterns")
            << "图片|*.jpg;*.jpeg|全部|*.*" << QStringList{"图片 (*.jpg *.jpeg)", "全部 (*.*)"};
        // Reading stops at the first empty field. In "a|*.a||b|*.b" the third field is empty, so
        // the b pair is dropped. An empty first pattern leaves nothing at all.
        QTest::newRow("ends at an empty description") << "a|*.a||b|*.b" << QStringList{"a (*.a)"};
        QTest::newRow("ends at an empty pattern") << "a||b|*.b" << QStringList{};
        QTest::newRow("description without pattern") << "a" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(services::nameFiltersFromPairs(filter), nameFilters);
    }

    void terminatedFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("terminated");
        // "||" is added unless the string already ends with it. A single trailing bar therefore
        // gains two more, and an empty filter becomes just "||".
        QTest::newRow("open") << "a|*.a"
                              << "a|*.a||";
        QTest::newRow("closed") << "a|*.a||"
                                << "a|*.a||";
        QTest::newRow("one bar") << "a|*.a|"
                                 << "a|*.a|||";
        QTest::newRow("empty") << ""
                               << "||";
    }
    void terminatedFilter() {
        QFETCH(QString, filter);
        QFETCH(QString, terminated);
        QCOMPARE(services::terminatedFilter(filter), terminated);
    }

    void colourValues_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("colour");
        // Red is in the low byte, green in the next byte and blue in the third. So 0x804020 gives
        // red 0x20, green 0x40 and blue 0x80, and 65535 is yellow. Each row is checked in both
        // directions.
        QTest::newRow("yellow") << 65535 << QColor(255, 255, 0);
        QTest::newRow("red") << 255 << QColor(255, 0, 0);
        QTest::newRow("blue") << 0xFF0000 << QColor(0, 0, 255);
        QTest::newRow("mixed") << 0x804020 << QColor(0x20, 0x40, 0x80);
        QTest::newRow("black") << 0 << QColor(0, 0, 0);
    }
    void colourValues() {
        QFETCH(int, value);
        QFETCH(QColor, colour);
        QCOMPARE(services::colourFromValue(value), colour);
        QCOMPARE(services::valueFromColour(colour), value);
    }

    void openFileUsesTheSettingsAndGivesTheFullPath() {
        CommonDialog dialog;
        dialog.setFilter(QStringLiteral("图形文件(*.jpg)|*.jpg"));
        dialog.setInitialDirectory(m_dir.path());
        QStringList nameFilters;
        QString directory;
        QString title;
        bool opensExisting = false;
        // Registered before open(). The callback records how the shown QFileDialog was set up,
        // then picks a.jpg and accepts.
        whenModalShown<QFileDialog>([&](QFileDialog* shown) {
            nameFilters = shown->nameFilters();
            directory = shown->directory().path();
            title = shown->windowTitle();
            opensExisting = shown->acceptMode() == QFileDialog::AcceptOpen &&
                            shown->fileMode() == QFileDialog::ExistingFile;
            shown->selectFile(QStringLiteral("a.jpg"));
            static_cast<QDialog*>(shown)->accept();
        });
        QVERIFY(dialog.open());
        // The selected name comes back joined to the initial directory as a full path.
        QCOMPARE(dialog.fileName(), m_dir.filePath("a.jpg"));
        QCOMPARE(nameFilters, QStringList{"图形文件(*.jpg) (*.jpg)"});
        QCOMPARE(directory, m_dir.path());
        // With no title set, the open dialog is titled "打开".
        QCOMPARE(title, QStringLiteral("打开"));
        QVERIFY(opensExisting);
        // The filter reads back as it was given, not in its name-filter form.
        QCOMPARE(dialog.filter(), QStringLiteral("图形文件(*.jpg)|*.jpg"));
    }

    // The dialog shows each filter by its description alone.
    void filterIndexChoosesTheInitialFilter_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first") << 0 << "图形文件(*.jpg)";
        QTest::newRow("second") << 1 << "音乐文件(*.mp3)";
        // The index counts from 0, and 5 is past both filters, so the first filter is shown.
        QTest::newRow("out of range") << 5 << "图形文件(*.jpg)";
    }
    void filterIndexChoosesTheInitialFilter() {
        QFETCH(int, index);
        QFETCH(QString, selected);
        CommonDialog dialog;
        dialog.setFilter(QStringLiteral("图形文件(*.jpg)|*.jpg|音乐文件(*.mp3)|*.mp3"));
        dialog.setFilterIndex(index);
        QString shownFilter;
        whenModalShown<QFileDialog>([&](QFileDialog* shown) {
            shownFilter = shown->selectedNameFilter();
            shown->reject();
        });
        // A rejected dialog makes open() return false.
        QVERIFY(!dialog.open());
        QCOMPARE(shownFilter, selected);
    }

    void cancelKeepsTheFileName() {
        CommonDialog dialog;
        const QString before = m_dir.filePath("b.mp3");
        dialog.setFileName(before);
        QStringList initialSelection;
        whenModalShown<QFileDialog>([&](QFileDialog* shown) {
            // The current file name is preselected. Picking a.jpg and then rejecting must leave
            // fileName unchanged.
            initialSelection = shown->selectedFiles();
            shown->selectFile(QStringLiteral("a.jpg"));
            shown->reject();
        });
        QVERIFY(!dialog.open());
        QCOMPARE(dialog.fileName(), before);
        QCOMPARE(initialSelection, QStringList{before});
    }

    // The last file chosen for another purpose is never offered under a filter that would not
    // show it: one Enter must not take it.
    void fileOfAnotherKindIsNotPreselected_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("preselected");
        // b.mp3 fits *.mp3, but a.jpg does not. *.JPG still matches a.jpg, so the check ignores
        // case. With no filter, any file is preselected.
        QTest::newRow("picture under music") << "音乐文件(*.mp3)|*.mp3"
                                             << "a.jpg" << false;
        QTest::newRow("music under music") << "音乐文件(*.mp3)|*.mp3"
                                           << "b.mp3" << true;
        QTest::newRow("upper-case suffix") << "图形文件(*.JPG)|*.JPG"
                                           << "a.jpg" << true;
        QTest::newRow("no filter") << ""
                                   << "a.jpg" << true;
    }
    void fileOfAnotherKindIsNotPreselected() {
        QFETCH(QString, filter);
        QFETCH(QString, last);
        QFETCH(bool, preselected);
        CommonDialog dialog;
        dialog.setFilter(filter);
        dialog.setFileName(m_dir.filePath(last));
        QStringList initialSelection;
        QString directory;
        Qt::WindowFlags flags;
        whenModalShown<QFileDialog>([&](QFileDialog* shown) {
            initialSelection = shown->selectedFiles();
            directory = shown->directory().path();
            flags = shown->windowFlags();
            shown->reject();
        });
        QVERIFY(!dialog.open());
        QCOMPARE(initialSelection.contains(m_dir.filePath(last)), preselected);
        // Even when the file is not preselected, the dialog opens in that file's directory.
        QCOMPARE(directory, m_dir.path());
        // The window offers no minimize or maximize button but keeps its close button.
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Without this hint the X11 platform asks the window manager for every button.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    }

    void saveFileAddsTheDefaultExtension() {
        CommonDialog dialog;
        dialog.setKind(CommonDialog::kSaveFile);
        dialog.setTitle(QStringLiteral("保存图片"));
        dialog.setDefaultExtension(QStringLiteral("jpg"));
        dialog.setInitialDirectory(m_dir.path());
        QString title;
        bool saves = false;
        whenModalShown<QFileDialog>([&](QFileDialog* shown) {
            title = shown->windowTitle();
            saves = shown->acceptMode() == QFileDialog::AcceptSave;
            shown->selectFile(QStringLiteral("new"));
            static_cast<QDialog*>(shown)->accept();
        });
        QVERIFY(dialog.open());
        // "new" is chosen without a suffix, so the default extension turns it into new.jpg.
        QCOMPARE(dialog.fileName(), m_dir.filePath("new.jpg"));
        QCOMPARE(title, QStringLiteral("保存图片"));
        QVERIFY(saves);
    }

    void fontDialogStartsFromThePropertiesAndStoresTheChoice() {
        CommonDialog dialog;
        dialog.setKind(CommonDialog::kFont);
        // These properties seed the font dialog, and colour 65535 shows as yellow in the colour
        // dialog.
        dialog.setFontName(QStringLiteral("DejaVu Serif"));
        dialog.setFontSize(20);
        dialog.setBold(true);
        dialog.setColour(65535);
        QFont shownFont;
        QColor shownColour;
        whenModalShown<QFontDialog>([&](QFontDialog* fonts) {
            shownFont = fonts->currentFont();
            QFont chosen(QStringLiteral("DejaVu Sans"), 36, QFont::Normal, true);
            chosen.setUnderline(true);
            fonts->setCurrentFont(chosen);
            // Registered before the font dialog is accepted, so it is ready for the colour dialog
            // that follows.
            whenModalShown<QColorDialog>([&](QColorDialog* colours) {
                shownColour = colours->currentColor();
                colours->setCurrentColor(QColor(0, 0, 255));
                colours->accept();
            });
            fonts->accept();
        });
        QVERIFY(dialog.open());
        QCOMPARE(shownFont.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(shownFont.pointSize(), 20);
        QVERIFY(shownFont.bold());
        QCOMPARE(shownColour, QColor(255, 255, 0));

        // Each choice lands in its own property. Bold is false because the weight is Normal, and
        // blue is stored as 0xFF0000.
        QCOMPARE(dialog.fontName(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(dialog.fontSize(), 36);
        QVERIFY(!dialog.bold());
        QVERIFY(dialog.italic());
        QVERIFY(dialog.underline());
        QVERIFY(!dialog.strikeout());
        QCOMPARE(dialog.colour(), 0xFF0000);
    }

    void cancelledFontDialogKeepsEverything() {
        CommonDialog dialog;
        dialog.setKind(CommonDialog::kFont);
        dialog.setFontName(QStringLiteral("DejaVu Serif"));
        dialog.setFontSize(20);
        dialog.setColour(255);
        whenModalShown<QFontDialog>([](QFontDialog* fonts) {
            fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 36));
            fonts->reject();
        });
        // Rejecting the font dialog makes open() return false and leaves the name, size and colour
        // as they were.
        QVERIFY(!dialog.open());
        QCOMPARE(dialog.fontName(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(dialog.fontSize(), 20);
        QCOMPARE(dialog.colour(), 255);
    }

    void cancelledColourDialogKeepsOnlyTheColour() {
        CommonDialog dialog;
        dialog.setKind(CommonDialog::kFont);
        dialog.setColour(255);
        whenModalShown<QFontDialog>([](QFontDialog* fonts) {
            QFont chosen(QStringLiteral("DejaVu Sans"), 28, QFont::Bold);
            chosen.setStrikeOut(true);
            fonts->setCurrentFont(chosen);
            whenModalShown<QColorDialog>([](QColorDialog* colours) {
                colours->setCurrentColor(QColor(0, 255, 0));
                colours->reject();
            });
            fonts->accept();
        });
        // Rejecting only the colour dialog still returns true: the font choices are kept, and the
        // colour stays 255.
        QVERIFY(dialog.open());
        QCOMPARE(dialog.fontName(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(dialog.fontSize(), 28);
        QVERIFY(dialog.bold());
        QVERIFY(dialog.strikeout());
        QCOMPARE(dialog.colour(), 255);
    }

    void fontOfTheProperties() {
        CommonDialog dialog;
        // With no font name or size set, font() follows the application font.
        QCOMPARE(dialog.font().family(), QApplication::font().family());
        QCOMPARE(dialog.font().pointSize(), QApplication::font().pointSize());
        dialog.setFontName(QStringLiteral("DejaVu Serif"));
        dialog.setFontSize(40);
        dialog.setItalic(true);
        const QFont font = dialog.font();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(font.pointSize(), 40);
        QVERIFY(font.italic());
        QVERIFY(!font.bold());
    }

    void propertiesByName() {
        CommonDialog dialog;
        // setProperty returns true only for a declared Qt property, so these rows also show that
        // kind, filter and colour are declared. The kind is given as a plain integer.
        QVERIFY(dialog.setProperty("kind", 2));
        QVERIFY(dialog.setProperty("filter", QStringLiteral("a|*.a")));
        QVERIFY(dialog.setProperty("colour", 65535));
        QCOMPARE(dialog.kind(), 2);
        QCOMPARE(dialog.filter(), QStringLiteral("a|*.a"));
        QCOMPARE(dialog.property("colour").toInt(), 65535);
    }

    void hookConfirmKeepsItsChanges() {
        CommonDialog dialog;
        dialog.setObjectName(QStringLiteral("通用对话框1"));
        dialog.setFilter(QStringLiteral("音乐文件(*.mp3)|*.mp3"));
        bool dialogShown = false;
        services::ScopedCommonDialogHook hook([&](CommonDialog& opened) {
            // While the hook exists, open() calls it instead of showing a dialog, so no modal
            // widget is active. Returning true accepts the dialog and keeps the changes made in
            // the hook.
            dialogShown = QApplication::activeModalWidget() != nullptr;
            opened.setFileName(QStringLiteral("/music/new.mp3"));
            return true;
        });
        QVERIFY(dialog.open());
        QVERIFY(!dialogShown);
        QCOMPARE(dialog.fileName(), QStringLiteral("/music/new.mp3"));
        // One record per open(), holding the object name, kind and filter as they were at that
        // moment. The kind is kOpenFile because none was set.
        QCOMPARE(hook.openings().size(), 1);
        QCOMPARE(hook.openings()[0].objectName, QStringLiteral("通用对话框1"));
        QCOMPARE(hook.openings()[0].kind, CommonDialog::kOpenFile);
        QCOMPARE(hook.openings()[0].filter, QStringLiteral("音乐文件(*.mp3)|*.mp3"));
    }

    void hookCancelPutsThePropertiesBack() {
        CommonDialog dialog;
        dialog.setKind(CommonDialog::kFont);
        dialog.setFontName(QStringLiteral("宋体"));
        dialog.setColour(65535);
        services::ScopedCommonDialogHook hook([](CommonDialog& opened) {
            opened.setFontName(QStringLiteral("隶书"));
            opened.setColour(255);
            // Returning false cancels, so open() gives false and the properties the hook changed
            // are put back.
            return false;
        });
        QVERIFY(!dialog.open());
        QCOMPARE(dialog.fontName(), QStringLiteral("宋体"));
        QCOMPARE(dialog.colour(), 65535);
    }

    void hookGoneWithItsScope() {
        CommonDialog dialog;
        {
            // The hook is destroyed at the end of this block, so the later open() shows the real
            // file dialog again.
            services::ScopedCommonDialogHook hook([](CommonDialog&) { return true; });
        }
        bool realDialog = false;
        whenModalShown<QFileDialog>([&](QFileDialog* shown) {
            realDialog = true;
            shown->reject();
        });
        QVERIFY(!dialog.open());
        QVERIFY(realDialog);
    }

private:
    // Holds a.jpg and b.mp3, which initTestCase creates for every slot.
    QTemporaryDir m_dir;
};

QTEST_MAIN(CommonDialogTest)
#include "common_dialog_test.moc"

// The three settings windows as designed: places and captions of their components, fixed
// frames, and keys that close them without running a button.
#include <memory>

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QtTest>

#include "framework/dialogs/scoped_hooks.h"
#include "settings_ui/windows/password_window.h"
#include "settings_ui/windows/prize_settings_window.h"
#include "settings_ui/windows/results_window.h"
#include "support/window_checks.h"
#include "window_test_support.h"

using namespace rotafor;
using rotafor::testing::numbered;

namespace {

// Window titles, which are also the windows' object names; makeWindow picks the window type by
// them.
const QString kPrizeWindow = QStringLiteral("设置");
const QString kResultsWindow = QStringLiteral("中奖结果");
const QString kPasswordWindow = QStringLiteral("密码设置！");

// Any title other than the prize and results ones builds the password window; each window gets the
// sample pictures.
std::unique_ptr<QDialog> makeWindow(const QString& title, const settings::SettingsStore& store) {
    if (title == kPrizeWindow) {
        return std::make_unique<PrizeSettingsWindow>(store, testing::samplePictures(), nullptr);
    }
    if (title == kResultsWindow) {
        return std::make_unique<ResultsWindow>(store, testing::samplePictures());
    }
    return std::make_unique<PasswordWindow>(store, testing::samplePictures(), nullptr);
}

// A group box gives its title, a rich-text label its text with the markup dropped, and any other
// widget its "text" property, which is empty where the widget has none.
QString captionOf(QWidget* widget) {
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->textFormat() == Qt::RichText) {
        QTextDocument shown;
        shown.setHtml(label->text());
        return shown.toPlainText();
    }
    return widget->property("text").toString();
}

// Adds one data row named "window name"; a null caption leaves the caption unchecked.
void addComponent(const QString& window, const QString& name, const QRect& place,
                  const QString& caption = QString()) {
    QTest::addRow("%s %s", qPrintable(window), qPrintable(name))
        << window << name << place << caption;
}

// Eight picture boxes and eight edit boxes in two columns of four rows.
void addSlotRows(const QString& window, int pictureLeft, int pictureLeftRight, int editLeft,
                 int editLeftRight, int editWidth, const QStringList& editTexts) {
    // Tops of the four rows; e.g. slot 6 is in the right column at tops[(6 - 1) % 4] = 74, its
    // picture 100 x 40 and its edit box editWidth x 40.
    const int tops[] = {28, 74, 120, 166};
    for (int slot = 1; slot <= 8; ++slot) {
        const bool right = slot > 4;
        const int top = tops[(slot - 1) % 4];
        addComponent(window, numbered("图片框", slot),
                     QRect(right ? pictureLeftRight : pictureLeft, top, 100, 40));
        addComponent(window, numbered("编辑框", slot),
                     QRect(right ? editLeftRight : editLeft, top, editWidth, 40),
                     editTexts[slot - 1]);
    }
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void componentsStandWhereDesigned_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");  // null: not checked

        // Places are in the parent's coordinates, so 标签3 below is measured inside 分组框1.
        const QString prize = kPrizeWindow;
        addComponent(prize, QStringLiteral("标签1"), {4, 0, 104, 24}, QStringLiteral("对应奖品"));
        addComponent(prize, QStringLiteral("标签5"), {280, 0, 104, 24}, QStringLiteral("对应奖品"));
        addComponent(prize, QStringLiteral("标签2"), {115, 0, 157, 24},
                     QStringLiteral("中奖概率(奖品数量)"));
        addComponent(prize, QStringLiteral("标签6"), {391, 0, 157, 24},
                     QStringLiteral("中奖概率(奖品数量)"));
        // Picture boxes at x 8 and 288, edit boxes at x 115 and 391 and 157 wide, showing the
        // default numbers.
        addSlotRows(prize, 8, 288, 115, 391, 157,
                    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                     QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("15"),
                     QStringLiteral("20"), QStringLiteral("50")});
        addComponent(prize, QStringLiteral("单选框1"), {103, 224, 150, 24},
                     QStringLiteral("按奖品数量抽奖"));
        addComponent(prize, QStringLiteral("单选框2"), {327, 224, 150, 24},
                     QStringLiteral("按概率抽奖"));
        addComponent(prize, QStringLiteral("分组框1"), {7, 243, 537, 125},
                     QStringLiteral("设置说明"));
        // Designed at 8, 15, 521 x 102; it starts below the caption of the substitute face.
        addComponent(prize, QStringLiteral("标签3"), {8, 20, 521, 103},
                     QStringLiteral(
                         "1.按奖品数量抽奖：\n    选择按数量抽奖，就是把所有奖品(即：奖品数值之和)"
                         "都放在一个盒子里，依次从里面往外拿，全部拿完抽奖结束；\n2.按概率抽奖：\n"
                         "    选择按概率抽奖，就是把所有奖品(即：奖品数值之和)都放在一个盒子里，"
                         "抽取时往外面拿出一个，然后再把这个奖品往盒子里补充一个，保持盒子里的奖品"
                         "总量不变，等待下一次抽取。"));
        // The 确定 button sits at y 511, below the name and value boxes added under the designed
        // controls.
        addComponent(prize, QStringLiteral("按钮1"), {223, 511, 112, 29}, QStringLiteral("确定"));

        const QString results = kResultsWindow;
        addComponent(results, QStringLiteral("标签1"), {4, 0, 104, 24}, QStringLiteral("奖品"));
        addComponent(results, QStringLiteral("标签3"), {248, 0, 104, 24}, QStringLiteral("奖品"));
        addComponent(results, QStringLiteral("标签2"), {115, 0, 104, 24},
                     QStringLiteral("已中奖数量"));
        addComponent(results, QStringLiteral("标签4"), {359, 0, 104, 24},
                     QStringLiteral("已中奖数量"));
        // The results boxes are expected empty, since a fresh data folder holds no results file.
        addSlotRows(results, 8, 248, 124, 364, 100, QStringList(8, QString()));
        addComponent(results, QStringLiteral("按钮1"), {184, 216, 112, 29},
                     QStringLiteral("清空中奖"));

        const QString password = kPasswordWindow;
        addComponent(password, QStringLiteral("标签1"), {8, 24, 144, 32},
                     QStringLiteral("输入密码(初始密码为空)："));
        addComponent(password, QStringLiteral("编辑框1"), {160, 24, 192, 32}, QStringLiteral(""));
        addComponent(password, QStringLiteral("按钮_登陆"), {85, 80, 80, 32},
                     QStringLiteral("进入设置"));
        addComponent(password, QStringLiteral("按钮_修改密码"), {209, 80, 80, 32},
                     QStringLiteral("修改密码"));
    }
    void componentsStandWhereDesigned() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        testing::DataFolder folder;
        const auto built = makeWindow(window, folder.store());

        // findChildren searches all descendants, so the name must occur once in the whole window.
        const auto found = built->findChildren<QWidget*>(name);

        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->geometry(), place);
        if (!caption.isNull()) {
            QCOMPARE(captionOf(found[0]), caption);
        }
    }

    // The caption of a group box is drawn in the frame's top line; the text in the box starts
    // below it, whatever the height of the face that replaces the designed one.
    void nothingOverlapsAGroupBoxCaption() {
        testing::DataFolder folder;
        for (const QString& window : {kPrizeWindow, kResultsWindow, kPasswordWindow}) {
            const auto built = makeWindow(window, folder.store());
            built->show();
            QVERIFY(QTest::qWaitForWindowExposed(built.get()));
            for (QGroupBox* group : built->findChildren<QGroupBox*>()) {
                // The font's line height is taken as the bottom of the caption inside the group.
                const int captionBottom =
                    QFontMetrics(group->font()).height();  // the caption's line
                // Every descendant must lie between the caption line and the group's bottom edge.
                for (QWidget* inside : group->findChildren<QWidget*>()) {
                    QVERIFY2(inside->y() >= captionBottom,
                             qPrintable(QStringLiteral("%1 at %2 in %3, caption %4 high")
                                            .arg(inside->objectName())
                                            .arg(inside->y())
                                            .arg(group->title())
                                            .arg(captionBottom)));
                    QVERIFY2(inside->geometry().bottom() < group->height(),
                             qPrintable(inside->objectName()));
                }
            }
        }
    }

    void disabledAndMaskedAsDesigned() {
        testing::DataFolder folder;
        const auto results = makeWindow(kResultsWindow, folder.store());
        const auto password = makeWindow(kPasswordWindow, folder.store());

        // Only the count headings 标签2 and 标签4 are disabled; the prize heading stays enabled.
        QVERIFY(results->findChild<QLabel*>(QStringLiteral("标签1"))->isEnabled());
        QVERIFY(!results->findChild<QLabel*>(QStringLiteral("标签2"))->isEnabled());
        QVERIFY(!results->findChild<QLabel*>(QStringLiteral("标签4"))->isEnabled());
        auto* entry = password->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        entry->setText(QStringLiteral("密码1"));
        // Three typed characters give three masking characters, one per character.
        QCOMPARE(entry->displayText(), QStringLiteral("***"));
    }

    void windowsHaveAFixedFrame_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("outerSize");

        // Grown below its designed controls by the prizes' names and values.
        QTest::newRow("prize settings") << kPrizeWindow << QSize(564, 571);
        QTest::newRow("results") << kResultsWindow << QSize(484, 284);
        QTest::newRow("password") << kPasswordWindow << QSize(380, 180);
    }
    void windowsHaveAFixedFrame() {
        QFETCH(QString, window);
        QFETCH(QSize, outerSize);
        testing::DataFolder folder;
        const auto built = makeWindow(window, folder.store());

        QCOMPARE(built->objectName(), window);
        QCOMPARE(built->windowTitle(), window);
        // Expected size is the row's size less 6 by 25, e.g. 564 x 571 gives 558 x 546; minimum
        // and maximum must equal it, so the window cannot be resized.
        QCOMPARE(built->size(), outerSize - QSize(6, 25));
        QCOMPARE(built->minimumSize(), built->size());
        QCOMPARE(built->maximumSize(), built->size());
        QVERIFY(built->isModal());
        // Only the close button may be offered; Qt honours the dropped buttons only with
        // CustomizeWindowHint set.
        const Qt::WindowFlags flags = built->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowContextHelpButtonHint)));
    }

    // Enter runs no button (none is the default one); Esc closes like the close box. The
    // password window is the exception: there Enter is 进入设置 (see its own test).
    void escClosesAndEnterRunsNothing_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focus");  // where the keys go; empty: the window

        // In the prize window the keys go to a number box, the place where typing happens.
        QTest::newRow("prize settings") << kPrizeWindow << QStringLiteral("编辑框1");
        QTest::newRow("results") << kResultsWindow << QString();
    }
    void escClosesAndEnterRunsNothing() {
        QFETCH(QString, window);
        QFETCH(QString, focus);
        testing::DataFolder folder;
        services::ScopedMessageBoxHook messages;
        // Both hooks keep any box from blocking the test, and both must stay unused.
        services::ScopedInputBoxHook input(QStringLiteral("x"));
        const auto built = makeWindow(window, folder.store());
        built->show();
        QWidget* target = focus.isEmpty() ? built.get() : built->findChild<QWidget*>(focus);
        target->setFocus();

        QTest::keyClick(target, Qt::Key_Return);
        // Keypad Enter is a separate key from Return, so it is tried as well.
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(built->isVisible());

        QTest::keyClick(target, Qt::Key_Escape);

        QVERIFY(!built->isVisible());
        QCOMPARE(built->result(), int(QDialog::Rejected));
        QVERIFY(messages.requests().isEmpty());
        QVERIFY(input.requests().isEmpty());
        // The data folder stays empty, so closing wrote no file at all.
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"

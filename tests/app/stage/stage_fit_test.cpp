// "适应屏幕" lays the stage out for its screen and the next start-up reads the result.
#include "draw/stage_fit.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/io/write_steps.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

// Tests that the "适应屏幕" menu action, and a first start with no stored layout, place the stage's
// wheel, titles and winner area for the screen and write that layout to the settings file, which
// the next start reads back. Placement takes a snapshot of the live geometry, and storedLayoutKeys
// counts how many of the eleven layout keys in kLayoutKeys hold a value. The expected figures come
// from calling draw::fitStage directly. io::setWriteStepHook watches each write step or makes one
// fail, to check that the whole layout arrives in a single replacement of the file. Each test gets
// a fresh data folder and message-box hook from init, and cleanup drops them.
struct Placement {
    QRect wheel;
    QRect mainTitle;
    QRect subtitle;
    QRect winner;
    QString wheelSizeText;
};

// Takes the four component rectangles and the panel's wheel-size text together, so the layout
// before and after a restart can be compared field by field.
Placement placementOf(const StageWindow& stage) {
    const StageComponents& c = stage.components();
    return {c.wheel->geometry(), c.mainTitle->geometry(), c.subtitle->geometry(),
            c.winner->geometry(), c.panel.wheelSize->text()};
}

// draw::Rect holds left, top, width and height in the same order as the QRect constructor, so
// fitStage's output can be compared directly with widget geometry.
QRect rectOf(const draw::Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

// These are the keys a fit writes; the array's size, eleven, is the count a fitted first start
// must reach.
const settings::Key* const kLayoutKeys[] = {
    &settings::keys::kSizeSteps,     &settings::keys::kWheelLeft,    &settings::keys::kWheelTop,
    &settings::keys::kMainTitleLeft, &settings::keys::kMainTitleTop, &settings::keys::kSubtitleLeft,
    &settings::keys::kSubtitleTop,   &settings::keys::kWinnerLeft,   &settings::keys::kWinnerTop,
    &settings::keys::kWinnerWidth,   &settings::keys::kWinnerHeight,
};

// A key that is present but empty counts as not stored, which is why the "layout keys present but
// empty" row still leads to a fit.
int storedLayoutKeys(const settings::SettingsStore& store) {
    int count = 0;
    for (const settings::Key* key : kLayoutKeys) {
        count += !store.read(*key).empty();
    }
    return count;
}

}  // namespace

class StageFitTest : public QObject {
    Q_OBJECT

private:
    // Kept in an optional so that init can build a new folder for each test and cleanup can
    // destroy it.
    std::optional<testing::DataFolder> m_data;
    // Records every message box the stage asks for; requests().size() is the number of boxes, and
    // the tests expect it to stay 0 whenever no write fails.
    std::optional<services::ScopedMessageBoxHook> m_messages;

private slots:
    void init() {
        m_data.emplace();
        m_messages.emplace();
    }
    void cleanup() {
        m_messages.reset();
        m_data.reset();
    }

    // Starts from a stored small layout with 计次=2 and a 100x100 picture, then fits, fits again and
    // restarts.
    void fitFillsTheScreenAndSurvivesARestart() {
        // A layout made for a small stage: wheel in a corner, two size steps.
        m_data->writeSettings(QStringLiteral(
            "[zbt]\r\n计次=2\r\n外形框1左边=5\r\n外形框1顶边=300\r\n奖品图片宽=100\r\n"
            "奖品图片高=100\r\n"));
        auto stage = std::make_unique<StageWindow>(m_data->path());
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        // The shown stage covers its whole screen, and that size is what fitStage is given.
        const QSize size = stage->size();
        QCOMPARE(size, stage->screen()->geometry().size());
        // One screen: nothing to choose.
        QVERIFY(!stage->menu().item(QStringLiteral("显示屏"))->isVisible());

        stage->menu().item(QStringLiteral("适应屏幕"))->trigger();
        QCOMPARE(m_messages->requests().size(), 0);

        // The picture size passed to fitStage, {100, 100}, matches the 奖品图片宽 and 奖品图片高 values
        // written above.
        const draw::StageFit expected =
            draw::fitStage({{size.width(), size.height()}, 110, 70, {100, 100}});
        const Placement fitted = placementOf(*stage);
        QCOMPARE(fitted.wheel, QRect(expected.wheel.left, expected.wheel.top, expected.wheel.width,
                                     expected.wheel.height));
        QCOMPARE(fitted.winner, QRect(expected.winner.left, expected.winner.top,
                                      expected.winner.width, expected.winner.height));
        // With a square 100x100 picture, the fitted winner area also comes out square.
        QCOMPARE(fitted.winner.width(), fitted.winner.height());
        QCOMPARE(fitted.wheelSizeText, QString::number(expected.sizeSteps));
        // More than the stored 2 shows that the fit replaced the size steps instead of keeping
        // them.
        QVERIFY(expected.sizeSteps > 2);
        const QRect screenRect(QPoint(0, 0), size);
        for (const QRect& r : {fitted.wheel, fitted.mainTitle, fitted.subtitle, fitted.winner}) {
            QVERIFY2(screenRect.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(r.x())
                                                            .arg(r.y())
                                                            .arg(r.width())
                                                            .arg(r.height())));
        }
        QVERIFY(!fitted.wheel.intersects(fitted.winner));
        QVERIFY(!fitted.subtitle.intersects(fitted.wheel));
        QVERIFY(!fitted.mainTitle.intersects(fitted.subtitle));

        // Reads through the data folder's store, so these checks look at what the fit wrote to the
        // settings file.
        const auto stored = [this](const settings::Key& key) {
            return QString::fromStdString(m_data->store().read(key));
        };
        QCOMPARE(stored(settings::keys::kSizeSteps), QString::number(expected.sizeSteps));
        QCOMPARE(stored(settings::keys::kWheelLeft), QString::number(expected.wheel.left));
        QCOMPARE(stored(settings::keys::kWinnerWidth), QString::number(expected.winner.width));
        QCOMPARE(stored(settings::keys::kSubtitleTop), QString::number(expected.subtitle.top));

        // A fit of a fitted stage changes nothing.
        stage->menu().item(QStringLiteral("适应屏幕"))->trigger();
        QCOMPARE(placementOf(*stage).wheel, fitted.wheel);
        QCOMPARE(placementOf(*stage).winner, fitted.winner);

        // The first window is destroyed before the second is built on the same folder, so the new
        // window gets its layout only from the settings file.
        stage.reset();
        StageWindow restarted(m_data->path());
        const Placement again = placementOf(restarted);
        QCOMPARE(again.wheel, fitted.wheel);
        QCOMPARE(again.mainTitle, fitted.mainTitle);
        QCOMPARE(again.subtitle, fitted.subtitle);
        QCOMPARE(again.winner, fitted.winner);
        QCOMPARE(again.wheelSizeText, fitted.wheelSizeText);
    }

    // A first start lays the stage out for its screen; a stored layout, whole or in part, is
    // the operator's and is kept as it is.
    void firstStartFitsOnlyWhenNoLayoutIsStored_data() {
        // A null string means the test writes no settings file at all, which is different from
        // writing an empty one.
        QTest::addColumn<QString>("settings");  // null: no config.a
        QTest::addColumn<bool>("fitted");
        QTest::addColumn<QRect>("wheel");  // when kept
        QTest::addColumn<QRect>("winner");
        const QString all = QStringLiteral(
            "[zbt]\r\n外形框1左边=30\r\n外形框1顶边=40\r\n主标题左边=0\r\n主标题顶边=5\r\n"
            "副标题左边=0\r\n副标题顶边=100\r\n中奖图片左边=700\r\n中奖图片顶边=200\r\n"
            "奖品图片宽=300\r\n奖品图片高=240\r\n计次=1\r\n界面大小=全屏\r\n");
        // (1920 - 400) / 2 = 760 is the wheel's left edge in rows that store no wheel position. In
        // the size-steps row the wheel is 484 wide and still starts at 760.
        const int centred = (1920 - 400) / 2;
        QTest::newRow("no settings file") << QString() << true << QRect() << QRect();
        QTest::newRow("settings without a layout")
            << QStringLiteral("[zbt]\r\n主标题=店庆\r\n样式=zp3\r\n一=5\r\n界面大小=全屏\r\n")
            << true << QRect() << QRect();
        // Every value here is empty, so storedLayoutKeys reads 0 and the start fits as though
        // nothing were stored.
        QTest::newRow("layout keys present but empty")
            << QStringLiteral("[zbt]\r\n外形框1左边=\r\n计次=\r\n奖品图片宽=\r\n") << true
            << QRect() << QRect();
        // With every layout key stored, the wheel is 440 square at 30,40 and the winner area is
        // exactly the stored 700,200 300x240.
        QTest::newRow("whole layout stored")
            << all << false << QRect(30, 40, 440, 440) << QRect(700, 200, 300, 240);
        // One stored key is enough to block the fit; everything else takes the unfitted defaults,
        // such as a winner area of 200x160 at 38,413.
        QTest::newRow("one position stored")
            << QStringLiteral("[zbt]\r\n外形框1顶边=300\r\n") << false
            << QRect(centred, 300, 400, 400) << QRect(38, 413, 200, 160);
        QTest::newRow("size steps alone stored")
            << QStringLiteral("[zbt]\r\n计次=2\r\n") << false << QRect(centred, 160, 484, 484)
            << QRect(38, 413, 200, 160);
        QTest::newRow("winner size alone stored")
            << QStringLiteral("[zbt]\r\n奖品图片高=90\r\n") << false
            << QRect(centred, 160, 400, 400) << QRect(38, 413, 200, 90);
    }

    void firstStartFitsOnlyWhenNoLayoutIsStored() {
        QFETCH(QString, settings);
        QFETCH(bool, fitted);
        if (!settings.isNull()) {
            m_data->writeSettings(settings);
        }
        const settings::SettingsStore store = m_data->store();
        const std::string settingsPath = store.settingsPath();
        const int storedBefore = storedLayoutKeys(store);
        // How many layout keys the file held before each replacement of it, and after the last.
        std::vector<int> seen;
        // The hook returns 0, so every write goes through; it only records the key count each time
        // the settings file is renamed into place.
        io::setWriteStepHook([&](io::WriteStep step, const std::string& path) {
            if (step == io::WriteStep::Rename && path == settingsPath) {
                seen.push_back(storedLayoutKeys(store));
            }
            return 0;
        });
        auto stage = std::make_unique<StageWindow>(m_data->path());
        // The hook is cleared before anything else runs, and the count after construction is
        // appended as the final entry.
        io::setWriteStepHook({});
        seen.push_back(storedLayoutKeys(store));
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        const QSize size = stage->size();
        // The rows' expected rectangles assume a 1920x1080 screen.
        QCOMPARE(size, QSize(1920, 1080));
        QCOMPARE(m_messages->requests().size(), 0);

        const Placement placed = placementOf(*stage);
        if (fitted) {
            const draw::StageFit expected =
                draw::fitStage({{size.width(), size.height()}, 110, 70, {200, 160}});
            QVERIFY(expected.sizeSteps > 0);
            QCOMPARE(placed.wheel, rectOf(expected.wheel));
            QCOMPARE(placed.mainTitle, rectOf(expected.mainTitle));
            QCOMPARE(placed.subtitle, rectOf(expected.subtitle));
            QCOMPARE(placed.winner, rectOf(expected.winner));
            QCOMPARE(placed.wheelSizeText, QString::number(expected.sizeSteps));
            // Every key of the layout arrived in the same replacement of the file.
            QCOMPARE(seen.back(), static_cast<int>(std::size(kLayoutKeys)));
            // Any count other than 0 or the full set would mean some replacement left part of the
            // layout on disk.
            for (const int count : seen) {
                QVERIFY2(count == 0 || count == seen.back(), qPrintable(QString::number(count)));
            }
            QCOMPARE(QString::fromStdString(store.read(settings::keys::kWheelTop)),
                     QString::number(expected.wheel.top));
            QCOMPARE(QString::fromStdString(store.read(settings::keys::kWinnerHeight)),
                     QString::number(expected.winner.height));
            // Only the row whose file held 样式 and 主标题 can show that the fit kept those values.
            if (!settings.isNull() && settings.contains(QStringLiteral("样式"))) {
                // Nothing else the file held is touched.
                QCOMPARE(QString::fromStdString(store.read(settings::keys::kStyle)),
                         QStringLiteral("zp3"));
                QCOMPARE(QString::fromStdString(store.read(settings::keys::kMainTitle)),
                         QStringLiteral("店庆"));
            }
        } else {
            QFETCH(QRect, wheel);
            QFETCH(QRect, winner);
            QCOMPARE(placed.wheel, wheel);
            QCOMPARE(placed.winner, winner);
            // A kept layout must not change the number of stored layout keys at any replacement.
            for (const int count : seen) {
                QCOMPARE(count, storedBefore);
            }
            // Rows whose text contains 界面大小 must leave the file byte for byte as written.
            if (settings.contains(QStringLiteral("界面大小"))) {
                QCOMPARE(m_data->settingsText(), settings);
            }
        }

        // The next start shows what this one stored.
        stage.reset();
        // Built straight after the first window is destroyed, without being shown, so the
        // comparison is with what was stored.
        StageWindow restarted(m_data->path());
        const Placement again = placementOf(restarted);
        QCOMPARE(again.wheel, placed.wheel);
        QCOMPARE(again.mainTitle, placed.mainTitle);
        QCOMPARE(again.winner, placed.winner);
    }

    // A folder that cannot be written was told at start-up already: the first start shows
    // the fitted stage without a second box.
    void firstStartOnAFolderThatRefusesWritesFitsWithoutABox() {
        // Every write step fails with EACCES while the window is built, so the fitted layout
        // exists only in the window.
        io::setWriteStepHook([](io::WriteStep, const std::string&) { return EACCES; });
        StageWindow stage(m_data->path());
        io::setWriteStepHook({});
        // The stage still shows the fitted layout, raises no further box, and stores no layout
        // key.
        const draw::StageFit expected = draw::fitStage({{1920, 1080}, 110, 70, {200, 160}});
        QCOMPARE(placementOf(stage).wheel, rectOf(expected.wheel));
        QCOMPARE(m_messages->requests().size(), 0);
        QCOMPARE(storedLayoutKeys(m_data->store()), 0);
    }

    // The whole layout is one write of config.a: a disk that fails at any step of it leaves
    // every key as it was (and says so), one that does not fail replaces the file once.
    void fitIsOneWrite() {
        const QString before = QStringLiteral(
            "[zbt]\r\n计次=2\r\n外形框1左边=5\r\n外形框1顶边=300\r\n奖品图片宽=100\r\n"
            "奖品图片高=100\r\n");
        m_data->writeSettings(before);
        StageWindow stage(m_data->path());
        const std::string settingsPath = m_data->store().settingsPath();
        // A fit moves the wheel away from the stored left of 5, so a changed value shows that the
        // write happened.
        const std::string original = m_data->store().read(settings::keys::kWheelLeft);

        int replacements = 0;
        int steps = 0;
        // One clean fit counts all its write steps, and how many of them replace the settings
        // file.
        io::setWriteStepHook([&](io::WriteStep step, const std::string& path) {
            ++steps;
            replacements += step == io::WriteStep::Rename && path == settingsPath;
            return 0;
        });
        stage.menu().item(QStringLiteral("适应屏幕"))->trigger();
        io::setWriteStepHook({});
        // The whole layout must land in a single replacement of the file.
        QCOMPARE(replacements, 1);
        QVERIFY(steps > 0);

        // Makes each step fail in turn, from 1 up to the count found above; writing before again
        // each time gives every attempt the same starting file.
        for (int failAt = 1; failAt <= steps; ++failAt) {
            m_data->writeSettings(before);
            const int messagesBefore = static_cast<int>(m_messages->requests().size());
            int step = 0;
            io::setWriteStepHook([&](io::WriteStep which, const std::string&) {
                // Failing after the replacement (the folder's sync) no longer undoes it.
                return ++step == failAt && which != io::WriteStep::SyncFolder ? EIO : 0;
            });
            stage.menu().item(QStringLiteral("适应屏幕"))->trigger();
            io::setWriteStepHook({});
            // Written means the wheel's left value changed, and told means a new box appeared.
            const bool written = m_data->store().read(settings::keys::kWheelLeft) != original;
            const bool told = static_cast<int>(m_messages->requests().size()) > messagesBefore;
            // Exactly one of the two must hold: a failed fit is reported, and a successful fit
            // shows no box.
            QVERIFY2(written != told, qPrintable(QStringLiteral("step %1").arg(failAt)));
            // A failed fit must also leave the size steps at 2 and the winner width at 100.
            if (!written) {
                QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kSizeSteps)),
                         QStringLiteral("2"));
                QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kWinnerWidth)),
                         QStringLiteral("100"));
            }
        }
    }
};

// The Qt test main runs the private slots in order, calling init before each test and cleanup
// after it.
QTEST_MAIN(StageFitTest)
#include "stage_fit_test.moc"

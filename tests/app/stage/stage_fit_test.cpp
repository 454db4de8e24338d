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

struct Placement {
    QRect wheel;
    QRect mainTitle;
    QRect subtitle;
    QRect winner;
    QString wheelSizeText;
};

Placement placementOf(const StageWindow& stage) {
    const StageComponents& c = stage.components();
    return {c.wheel->geometry(), c.mainTitle->geometry(), c.subtitle->geometry(),
            c.winner->geometry(), c.panel.wheelSize->text()};
}

}  // namespace

class StageFitTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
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

    void fitFillsTheScreenAndSurvivesARestart() {
        // A layout made for a small stage: wheel in a corner, two size steps.
        m_data->writeSettings(QStringLiteral(
            "[zbt]\r\n计次=2\r\n外形框1左边=5\r\n外形框1顶边=300\r\n奖品图片宽=100\r\n"
            "奖品图片高=100\r\n"));
        auto stage = std::make_unique<StageWindow>(m_data->path());
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        const QSize size = stage->size();
        QCOMPARE(size, stage->screen()->geometry().size());
        // One screen: nothing to choose.
        QVERIFY(!stage->menu().item(QStringLiteral("显示屏"))->isVisible());

        stage->menu().item(QStringLiteral("适应屏幕"))->trigger();
        QCOMPARE(m_messages->requests().size(), 0);

        const draw::StageFit expected =
            draw::fitStage({{size.width(), size.height()}, 110, 70, {100, 100}});
        const Placement fitted = placementOf(*stage);
        QCOMPARE(fitted.wheel, QRect(expected.wheel.left, expected.wheel.top, expected.wheel.width,
                                     expected.wheel.height));
        QCOMPARE(fitted.winner, QRect(expected.winner.left, expected.winner.top,
                                      expected.winner.width, expected.winner.height));
        QCOMPARE(fitted.winner.width(), fitted.winner.height());
        QCOMPARE(fitted.wheelSizeText, QString::number(expected.sizeSteps));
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

        stage.reset();
        StageWindow restarted(m_data->path());
        const Placement again = placementOf(restarted);
        QCOMPARE(again.wheel, fitted.wheel);
        QCOMPARE(again.mainTitle, fitted.mainTitle);
        QCOMPARE(again.subtitle, fitted.subtitle);
        QCOMPARE(again.winner, fitted.winner);
        QCOMPARE(again.wheelSizeText, fitted.wheelSizeText);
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
        const std::string original = m_data->store().read(settings::keys::kWheelLeft);

        int replacements = 0;
        int steps = 0;
        io::setWriteStepHook([&](io::WriteStep step, const std::string& path) {
            ++steps;
            replacements += step == io::WriteStep::Rename && path == settingsPath;
            return 0;
        });
        stage.menu().item(QStringLiteral("适应屏幕"))->trigger();
        io::setWriteStepHook({});
        QCOMPARE(replacements, 1);
        QVERIFY(steps > 0);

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
            const bool written = m_data->store().read(settings::keys::kWheelLeft) != original;
            const bool told = static_cast<int>(m_messages->requests().size()) > messagesBefore;
            QVERIFY2(written != told, qPrintable(QStringLiteral("step %1").arg(failAt)));
            if (!written) {
                QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kSizeSteps)),
                         QStringLiteral("2"));
                QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kWinnerWidth)),
                         QStringLiteral("100"));
            }
        }
    }
};

QTEST_MAIN(StageFitTest)
#include "stage_fit_test.moc"

// Screens that share a name, as the X screens of one Xvfb do, are still told apart.
#include <QTest>

#include "framework/screen/screen.h"

using rotafor::services::distinctScreenIndexes;
using rotafor::services::ScreenArea;
using rotafor::services::screenIndexOfKey;
using rotafor::services::screenKey;

// Lets the data columns below hold QList<ScreenArea>, which QTest stores through the Qt metatype
// system.
Q_DECLARE_METATYPE(rotafor::services::ScreenArea)

namespace {

// Xvfb's two X screens with a monitor of its own between them.
const QStringList kNames{"screen", "HDMI-1", "screen"};

}  // namespace

class ScreenKeyTest : public QObject {
    Q_OBJECT

private slots:
    // A repeated name gets #1, #2 in list order, counting only the screens with that name, so
    // kNames gives screen#1 and screen#2; a name that occurs once keeps no number, even when
    // another name repeats.
    void sharedNamesAreNumberedInListOrder() {
        QStringList keys;
        for (qsizetype i = 0; i < kNames.size(); ++i) {
            keys << screenKey(kNames, i);
        }
        QCOMPARE(keys, QStringList({"screen#1", "HDMI-1", "screen#2"}));
        QCOMPARE(screenKey(QStringList{"eDP-1", "HDMI-1"}, 1), QStringLiteral("HDMI-1"));
    }

    // A key resolves to a list index or -1: a plain shared name picks its first holder, while a
    // number past the count, a number on an unrepeated name, an unknown name or an empty key find
    // nothing.
    void storedKeyFindsItsScreen_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qsizetype>("index");
        QTest::newRow("second of the shared name") << "screen#2" << qsizetype(2);
        QTest::newRow("first of the shared name") << "screen#1" << qsizetype(0);
        QTest::newRow("a name of its own") << "HDMI-1" << qsizetype(1);
        QTest::newRow("plain shared name: the first") << "screen" << qsizetype(0);
        QTest::newRow("a number past the last") << "screen#3" << qsizetype(-1);
        QTest::newRow("a number on a name of its own") << "HDMI-1#1" << qsizetype(-1);
        QTest::newRow("gone") << "DP-2" << qsizetype(-1);
        QTest::newRow("empty") << "" << qsizetype(-1);
    }
    void storedKeyFindsItsScreen() {
        QFETCH(QString, stored);
        QFETCH(qsizetype, index);
        QCOMPARE(screenIndexOfKey(kNames, stored), index);
    }

    // A projector that mirrors the laptop shows nothing of its own and is not offered; the
    // X screens of one Xvfb each start at 0,0 of their own desktop and are all offered.
    void mirrorsAreLeftOut_data() {
        // Each row holds a geometry, a second value that the row names tie to the X screen, and
        // whether the screen is primary; kept lists the surviving indexes in order.
        QTest::addColumn<QList<ScreenArea>>("screens");
        QTest::addColumn<QList<qsizetype>>("kept");
        const QRect laptop(0, 0, 1920, 1080);
        const QRect beside(1920, 0, 1280, 720);
        QTest::newRow("beside") << QList<ScreenArea>{{laptop, 0, true}, {beside, 0, false}}
                                << QList<qsizetype>{0, 1};
        QTest::newRow("mirrors the laptop")
            << QList<ScreenArea>{{laptop, 0, true}, {laptop, 0, false}} << QList<qsizetype>{0};
        // When two screens show the same area, the primary one survives even if listed later, so
        // index 1 is kept rather than 0.
        QTest::newRow("primary listed second")
            << QList<ScreenArea>{{laptop, 0, false}, {laptop, 0, true}} << QList<qsizetype>{1};
        // Two copies of the side screen reduce to the first of them, index 1.
        QTest::newRow("two mirrors of a projector")
            << QList<ScreenArea>{{laptop, 0, true}, {beside, 0, false}, {beside, 0, false}}
            << QList<qsizetype>{0, 1};
        QTest::newRow("same size at 0,0 of another X screen")
            << QList<ScreenArea>{{laptop, 0, true}, {laptop, 1, false}} << QList<qsizetype>{0, 1};
        QTest::newRow("same place, other size")
            << QList<ScreenArea>{{laptop, 0, true}, {QRect(0, 0, 1280, 720), 0, false}}
            << QList<qsizetype>{0, 1};
        QTest::newRow("none") << QList<ScreenArea>{} << QList<qsizetype>{};
    }
    void mirrorsAreLeftOut() {
        QFETCH(QList<ScreenArea>, screens);
        QFETCH(QList<qsizetype>, kept);
        QCOMPARE(distinctScreenIndexes(screens), kept);
    }

    // Keys from screenKey must map back to the same index, for each of two screens that share one
    // name.
    void theSecondOfTwoSameNamedScreensIsNotTheFirst() {
        const QStringList xvfb{"screen", "screen"};
        QCOMPARE(screenIndexOfKey(xvfb, screenKey(xvfb, 1)), qsizetype(1));
        QCOMPARE(screenIndexOfKey(xvfb, screenKey(xvfb, 0)), qsizetype(0));
    }
};

QTEST_MAIN(ScreenKeyTest)
#include "screen_key_test.moc"

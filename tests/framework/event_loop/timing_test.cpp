/*
 * Tests the event-loop helpers: delay(ms) waits while timers and posted work keep running, returns
 * at once for zero or less, and nests, while processPendingMessages runs what is already queued.
 */
#include "framework/event_loop/timing.h"

#include <QStringList>
#include <QTest>
#include <QTimer>

namespace services = rotafor::services;

class TimingTest : public QObject {
    Q_OBJECT

private slots:
    void delayKeepsTimersRunning() {
        QStringList events;
        QTimer::singleShot(50, [&] { events << QStringLiteral("timer"); });
        services::delay(200);
        events << QStringLiteral("delay returned");
        QCOMPARE(events, (QStringList{"timer", "delay returned"}));
    }

    void delayOfZeroOrLessProcessesNothing_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -30;
    }
    void delayOfZeroOrLessProcessesNothing() {
        QFETCH(int, milliseconds);
        bool ran = false;
        // The zero-time timer is posted but not yet run; delay must leave it pending, and only
        // processPendingMessages runs it.
        QTimer::singleShot(0, [&] { ran = true; });
        services::delay(milliseconds);
        QVERIFY(!ran);
        services::processPendingMessages();
        QVERIFY(ran);
    }

    // A handler that runs inside a delay may wait itself; the outer wait returns only
    // after the inner one, even when its own time was up first.
    void delaysNest() {
        QStringList events;
        QTimer::singleShot(20, [&] {
            events << QStringLiteral("inner started");
            services::delay(150);
            events << QStringLiteral("inner returned");
        });
        // At about 20 ms the inner handler starts a 150 ms wait, so the outer 60 ms is up first;
        // the outer call still returns only after the inner one ends, near 170 ms, because the
        // inner call sits above it on the stack.
        services::delay(60);
        events << QStringLiteral("outer returned");
        QCOMPARE(events, (QStringList{"inner started", "inner returned", "outer returned"}));
    }

    void processPendingMessagesRunsPostedWork() {
        QStringList events;
        // A queued invocation runs only when events are next processed, so "before" is recorded
        // first.
        QMetaObject::invokeMethod(
            this, [&] { events << QStringLiteral("posted"); }, Qt::QueuedConnection);
        events << QStringLiteral("before");
        services::processPendingMessages();
        QCOMPARE(events, (QStringList{"before", "posted"}));
    }
};

QTEST_MAIN(TimingTest)
#include "timing_test.moc"

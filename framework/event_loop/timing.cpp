/*
 * Waits by running a nested event loop until a single-shot timer quits it, or runs one pass over
 * the waiting events.
 */
#include "framework/event_loop/timing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace rotafor::services {

void delay(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    QEventLoop loop;
    // The loop is the timer's context object, and PreciseTimer asks Qt to keep the wait close to
    // the full number of milliseconds.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void processPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace rotafor::services

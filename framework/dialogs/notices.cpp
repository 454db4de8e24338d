/*
 * Holds operator notices until the event loop can show them, one message box at a time. postNotice
 * skips a text and caption pair that is already waiting, appends the rest and asks for a flush.
 * Each NoticeHold raises a shared count, and the release of the last one asks again. At most one
 * flush is queued at a time. showWaiting drains the queue only while no hold is alive, and the
 * showing flag keeps a box's nested event loop from starting a second drain.
 */
#include "framework/dialogs/notices.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include "framework/dialogs/message_box.h"

namespace rotafor::services {
namespace {

struct Notice {
    QString text;
    QString caption;
};

// Touched on the main thread only.
struct NoticeQueue {
    QList<Notice> waiting;
    int holds = 0;
    bool showing = false;
    bool flushPosted = false;
};

NoticeQueue& queue() {
    static NoticeQueue notices;
    return notices;
}

void showWaiting() {
    NoticeQueue& notices = queue();
    notices.flushPosted = false;
    // A box shown here runs its own event loop: a draw may start meanwhile, and the next
    // notice then waits for its end.
    if (notices.showing) {
        return;
    }
    notices.showing = true;
    // Holds are read again after every box: a hold taken inside a box's event loop stops the
    // drain, and its release posts the next flush.
    while (notices.holds == 0 && !notices.waiting.isEmpty()) {
        const Notice notice = notices.waiting.takeFirst();
        messageBox(notice.text, MessageBoxStyle::Ok | MessageBoxStyle::IconExclamation,
                   notice.caption);
    }
    notices.showing = false;
}

void showFromTheEventLoop() {
    NoticeQueue& notices = queue();
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object nothing is posted, and the notice stays queued until a later
    // post or release asks again.
    if (notices.flushPosted || notices.holds > 0 || application == nullptr) {
        return;
    }
    notices.flushPosted = true;
    QMetaObject::invokeMethod(application, showWaiting, Qt::QueuedConnection);
}

}  // namespace

void postNotice(const QString& text, const QString& caption) {
    NoticeQueue& notices = queue();
    for (const Notice& waiting : std::as_const(notices.waiting)) {
        if (waiting.text == text && waiting.caption == caption) {
            return;
        }
    }
    notices.waiting.append({text, caption});
    showFromTheEventLoop();
}

NoticeHold::NoticeHold() {
    ++queue().holds;
}

NoticeHold::~NoticeHold() {
    if (--queue().holds == 0) {
        showFromTheEventLoop();
    }
}

bool noticesHeld() {
    return queue().holds > 0;
}

}  // namespace rotafor::services

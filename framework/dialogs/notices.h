#pragma once

#include <QString>

namespace rotafor::services {

// Tells the operator something that needs no answer, in a message box (OK, exclamation
// icon). The box appears from the event loop, never inside the caller; while notices are
// held (a draw and its show are running in front of the audience) it waits until they are
// released. A text that is waiting already is not queued twice.
void postNotice(const QString& text, const QString& caption = QStringLiteral("Rotafor信息提示"));

// While at least one hold lives, notices wait; when the last one ends, the waiting ones are
// shown one after the other.
class NoticeHold {
public:
    NoticeHold();
    ~NoticeHold();
    NoticeHold(const NoticeHold&) = delete;
    NoticeHold& operator=(const NoticeHold&) = delete;
};

bool noticesHeld();

}  // namespace rotafor::services

#pragma once

#include <functional>

#include <QString>

namespace rotafor::services {

// Style flags of a message box: one button set plus at most one icon, at most one
// DefaultButtonN, plus SystemModal when the box must stay above every window.
struct MessageBoxStyle {
    enum : int {
        Ok = 0,
        OkCancel = 1,
        AbortRetryIgnore = 2,
        YesNoCancel = 3,
        YesNo = 4,
        RetryCancel = 5,
        IconStop = 16,
        IconQuestion = 32,
        IconExclamation = 48,
        IconInformation = 64,
        // The second or third button of the set is the default one instead of the first.
        DefaultButton2 = 256,
        DefaultButton3 = 512,
        SystemModal = 4096,
    };
};

// The number of the button that closed a message box.
struct MessageBoxButton {
    enum : int { Ok = 0, Cancel = 1, Abort = 2, Retry = 3, Ignore = 4, Yes = 5, No = 6 };
};

// Shows a modal message box without owner and returns the number of the button that
// closed it. The first button is the default one (Return and Space choose it) unless a
// DefaultButtonN flag names another one that the set has. Esc and the close box choose Cancel
// where the box has one and OK on an OK-only box; on the boxes without Cancel they
// choose Abort (Abort/Retry/Ignore) or No (Yes/No). A button-set value outside 0..5
// shows OK only. "\r\n" in the text is a line break; the text is never rich text.
int messageBox(const QString& text, int flags = 0,
               const QString& caption = QStringLiteral("信息："));

// The number of the default button of a box with these flags: what Return answers.
int defaultButtonOf(int flags);

struct MessageBoxRequest {
    QString text;
    QString caption;
    int flags = 0;
};

// While a hook is set, messageBox() shows nothing and returns the hook's answer.
// An empty function removes the hook.
void setMessageBoxHook(std::function<int(const MessageBoxRequest&)> hook);

}  // namespace rotafor::services

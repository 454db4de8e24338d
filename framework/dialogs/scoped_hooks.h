#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/input_box.h"
#include "framework/dialogs/message_box.h"

// For tests: answer the modal boxes and dialogs without showing them, and record what
// was asked. Each sets its hook for its lifetime and removes it when it goes; use one
// of each kind at a time.
namespace rotafor::services {

class ScopedMessageBoxHook {
public:
    // Answers every box with `button`.
    explicit ScopedMessageBoxHook(int button = MessageBoxButton::Ok);
    explicit ScopedMessageBoxHook(std::function<int(const MessageBoxRequest&)> answer);
    ~ScopedMessageBoxHook();
    Q_DISABLE_COPY_MOVE(ScopedMessageBoxHook)

    const QList<MessageBoxRequest>& requests() const { return m_requests; }

private:
    QList<MessageBoxRequest> m_requests;
};

class ScopedInputBoxHook {
public:
    // Answers every box with `answer` (nullopt = Cancel).
    explicit ScopedInputBoxHook(std::optional<QString> answer);
    explicit ScopedInputBoxHook(
        std::function<std::optional<QString>(const InputBoxRequest&)> answer);
    ~ScopedInputBoxHook();
    Q_DISABLE_COPY_MOVE(ScopedInputBoxHook)

    const QList<InputBoxRequest>& requests() const { return m_requests; }

private:
    QList<InputBoxRequest> m_requests;
};

// What a common dialog held when it was opened.
struct CommonDialogOpening {
    QString objectName;
    int kind = CommonDialog::kOpenFile;
    QString filter;
};

class ScopedCommonDialogHook {
public:
    // `answer` may set the dialog's properties and returns confirm (true) or cancel.
    explicit ScopedCommonDialogHook(std::function<bool(CommonDialog&)> answer);
    ~ScopedCommonDialogHook();
    Q_DISABLE_COPY_MOVE(ScopedCommonDialogHook)

    const QList<CommonDialogOpening>& openings() const { return m_openings; }

private:
    QList<CommonDialogOpening> m_openings;
};

}  // namespace rotafor::services

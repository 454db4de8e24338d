/*
 * Shows a text-entry dialog, or returns the hook's answer while a hook is set. The int overload
 * maps a kind number onto InputKind by clamping, then delegates. Only Password changes the dialog;
 * every kind uses plain text input.
 */
#include "framework/dialogs/input_box.h"

#include <algorithm>

#include <QInputDialog>
#include <QLineEdit>

#include "framework/dialogs/dialog_frame.h"

namespace rotafor::services {
namespace {

using InputBoxHook = std::function<std::optional<QString>(const InputBoxRequest&)>;

InputBoxHook& inputBoxHook() {
    static InputBoxHook hook;
    return hook;
}

}  // namespace

InputKind inputKindFromNumber(int number) {
    // The number is clamped between Text and Password: 0 becomes Text, 7 becomes Password, and 3
    // stays Decimal.
    return static_cast<InputKind>(std::clamp(number, static_cast<int>(InputKind::Text),
                                             static_cast<int>(InputKind::Password)));
}

std::optional<QString> inputBox(const QString& prompt, const QString& caption,
                                const QString& initialText, InputKind kind) {
    if (const auto& hook = inputBoxHook()) {
        return hook(InputBoxRequest{prompt, caption, initialText, kind});
    }

    QInputDialog dialog;
    useDialogFrame(dialog);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (kind == InputKind::Password) {
        dialog.setTextEchoMode(QLineEdit::Password);
        // The platform mask is a dot; the program shows an asterisk (U+002A).
        dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    dialog.setTextValue(initialText);
    // Cancel or close returns nullopt, so an empty answer stays distinct from no answer.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

std::optional<QString> inputBox(const QString& prompt, const QString& caption,
                                const QString& initialText, int kind) {
    return inputBox(prompt, caption, initialText, inputKindFromNumber(kind));
}

// The replacement takes effect on the next inputBox() call.
void setInputBoxHook(InputBoxHook hook) {
    inputBoxHook() = std::move(hook);
}

}  // namespace rotafor::services

#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace rotafor::services {

enum class InputKind { Text = 1, Integer = 2, Decimal = 3, Password = 4 };

// The kind for a kind number: below 1 counts as Text, above 4 as Password.
InputKind inputKindFromNumber(int number);

// Shows a modal dialog titled `caption` with the prompt, an edit field holding
// `initialText` (all of it selected, ready to be typed over), OK and Cancel. The
// password kind shows '*' for every character. OK returns the entered text as typed,
// for every kind: a caller storing it into a number converts it itself (decimal
// reading, so a non-numeric answer becomes 0). Cancel or closing returns nullopt.
std::optional<QString> inputBox(const QString& prompt, const QString& caption,
                                const QString& initialText, InputKind kind = InputKind::Text);
std::optional<QString> inputBox(const QString& prompt, const QString& caption,
                                const QString& initialText, int kind);

struct InputBoxRequest {
    QString prompt;
    QString caption;
    QString initialText;
    InputKind kind = InputKind::Text;
};

// While a hook is set, inputBox() shows nothing and returns the hook's answer.
// An empty function removes the hook.
void setInputBoxHook(std::function<std::optional<QString>(const InputBoxRequest&)> hook);

}  // namespace rotafor::services

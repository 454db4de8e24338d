/*
 * Checks for window tests that inspect message boxes caught by a ScopedMessageBoxHook: collecting
 * their texts in order and judging one request against the expected failed-write message.
 */
#include "support/window_checks.h"

namespace rotafor::testing {

QString numbered(const char* type, int number) {
    return QString::fromUtf8(type) + QString::number(number);
}

QStringList messageTexts(const services::ScopedMessageBoxHook& hook) {
    QStringList texts;
    // The texts keep the order in which the hook recorded the requests.
    for (const auto& request : hook.requests()) {
        texts << request.text;
    }
    return texts;
}

QString writeFailureProblem(const services::MessageBoxRequest& request, const QString& headline,
                            const QString& reason) {
    // Flags must equal exactly OK plus the exclamation icon, so any extra or missing bit fails.
    const int expectedFlags =
        services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation;
    // The checks run in order and only the first mismatch is reported: the headline, then the
    // reason, then the flags.
    if (!request.text.startsWith(headline)) {
        return QStringLiteral("does not start with \"%1\": %2").arg(headline, request.text);
    }
    if (!request.text.contains(reason)) {
        return QStringLiteral("does not name \"%1\": %2").arg(reason, request.text);
    }
    if (request.flags != expectedFlags) {
        return QStringLiteral("flags %1 instead of %2").arg(request.flags).arg(expectedFlags);
    }
    return {};
}

}  // namespace rotafor::testing

#pragma once

#include <QString>
#include <QStringList>

#include "framework/dialogs/message_box.h"
#include "framework/dialogs/scoped_hooks.h"

namespace rotafor::testing {

// A component name made of a type word and a number: numbered("编辑框", 3) is "编辑框3".
QString numbered(const char* type, int number);

// The texts of the message boxes answered so far.
QStringList messageTexts(const services::ScopedMessageBoxHook& hook);

// Empty when `request` reports a failed write: OK button and exclamation icon, the text
// starting with `headline` and naming `reason`. Otherwise says what is wrong.
QString writeFailureProblem(const services::MessageBoxRequest& request, const QString& headline,
                            const QString& reason);

}  // namespace rotafor::testing

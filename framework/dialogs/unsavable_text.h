#pragma once

#include <QString>

namespace rotafor::services {

// The settings file holds GBK text: a character outside it would be stored as "?". When `text`
// holds such characters, tells the operator in a message box which ones, and that `what` (a
// prize's name, a title ...) was not saved; true then.
bool refuseTextOutsideGbk(const QString& text, const QString& what);

}  // namespace rotafor::services

/*
 * Tries the editable Qt input classes in turn with qobject_cast, which gives null for any other
 * type and for a null widget, so those fall through to false.
 */
#include "framework/widgets/text_entry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace rotafor {

bool takesText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        return !spin->isReadOnly();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        // QComboBox is tested by whether it is editable, since a non-editable one has no line to
        // type into.
        return combo->isEditable();
    }
    return false;
}

}  // namespace rotafor

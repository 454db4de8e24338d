#pragma once

class QWidget;

namespace rotafor {

// Whether `widget` is a field the keyboard types into: an editable line, text box, spin box
// or combo box (password lines too). Read-only ones, tables, buttons and null are not.
bool takesText(const QWidget* widget);

}  // namespace rotafor

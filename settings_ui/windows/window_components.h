#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace rotafor {

class PictureBox;

// Builders for the components of the settings windows, each placed at its designed
// rectangle inside `parent` and named so that it can be found by name.

// The system's default face (the application font) at a character height in pixels.
QFont defaultFaceFont(int pixelHeight, bool bold = false);

// A label on one line or wrapped, always vertically centred. An invalid colour keeps the
// default text colour.
QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& place, const QString& caption,
                  const QFont& font, const QColor& colour, Qt::Alignment horizontal);

// Makes `label` wrap the plain `text` (blanks kept) with its lines exactly `lineHeight` pixels
// apart, for fonts whose own line spacing would push the last lines out of the label.
void setWrappedLines(QLabel& label, const QString& text, int lineHeight);

// A single-line edit box with text colour on background colour.
QLineEdit* makeEditBox(QWidget* parent, const QString& name, const QRect& place,
                       const QString& content, const QFont& font, const QColor& textColour,
                       const QColor& background);

// A push button that is never the window's default button, so neither Enter nor Esc clicks
// it; Space clicks it while it has the focus.
QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& place,
                        const QString& caption, const QFont& font);

QRadioButton* makeRadioButton(QWidget* parent, const QString& name, const QRect& place,
                              const QString& caption, const QFont& font, const QColor& colour);

// A display-only picture box that stretches its picture over a background colour.
PictureBox* makePictureBox(QWidget* parent, const QString& name, const QRect& place,
                           const QColor& background);

}  // namespace rotafor

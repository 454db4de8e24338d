/*
 * Builders for fixed-position settings widgets. Each builder goes through placed<>(), which
 * creates the widget as a child of `parent`, names it and gives it an absolute rectangle with no
 * layout, and then applies text, font and colours. Colours go through setTextColour, where an
 * invalid QColor leaves the palette role at its default.
 */
#include "settings_ui/windows/window_components.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "framework/widgets/design_font.h"
#include "framework/widgets/picture_box.h"

namespace rotafor {
namespace {

// The parent owns the new widget. The geometry is absolute, so nothing resizes it later.
template <typename Widget>
Widget* placed(QWidget* parent, const QString& name, const QRect& place) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

// An invalid colour, such as a default-constructed QColor, means "keep the style's colour".
void setTextColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    if (!colour.isValid()) {
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

}  // namespace

// Only the application font's family is taken; its size and weight are replaced by the arguments.
QFont defaultFaceFont(int pixelHeight, bool bold) {
    return designFont(QApplication::font().family(), pixelHeight, bold);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& place, const QString& caption,
                  const QFont& font, const QColor& colour, Qt::Alignment horizontal) {
    auto* label = placed<QLabel>(parent, name, place);
    // PlainText makes a caption containing '<' show literally rather than as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setFont(font);
    // Vertical centring is always added to whatever horizontal alignment the caller passes.
    label->setAlignment(horizontal | Qt::AlignVCenter);
    setTextColour(*label, QPalette::WindowText, colour);
    return label;
}

void setWrappedLines(QLabel& label, const QString& text, int lineHeight) {
    label.setWordWrap(true);
    label.setTextFormat(Qt::RichText);
    // Escaping keeps the text literal inside the rich text, and pre-wrap keeps its blanks and line
    // breaks. With lineHeight 20, each line sits exactly 20 px below the previous one.
    label.setText(QStringLiteral("<div style=\"white-space: pre-wrap; line-height: %1px; "
                                 "-qt-line-height-type: fixed\">%2</div>")
                      .arg(lineHeight)
                      .arg(text.toHtmlEscaped()));
}

QLineEdit* makeEditBox(QWidget* parent, const QString& name, const QRect& place,
                       const QString& content, const QFont& font, const QColor& textColour,
                       const QColor& background) {
    auto* edit = placed<QLineEdit>(parent, name, place);
    edit->setText(content);
    edit->setFont(font);
    setTextColour(*edit, QPalette::Text, textColour);
    // Base is the edit's background role, so an invalid background keeps the default field colour.
    setTextColour(*edit, QPalette::Base, background);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& place,
                        const QString& caption, const QFont& font) {
    auto* button = placed<QPushButton>(parent, name, place);
    button->setText(caption);
    button->setFont(font);
    // Both flags are cleared, so the dialog never picks this button for Enter.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QRadioButton* makeRadioButton(QWidget* parent, const QString& name, const QRect& place,
                              const QString& caption, const QFont& font, const QColor& colour) {
    auto* radio = placed<QRadioButton>(parent, name, place);
    radio->setText(caption);
    radio->setFont(font);
    setTextColour(*radio, QPalette::WindowText, colour);
    return radio;
}

PictureBox* makePictureBox(QWidget* parent, const QString& name, const QRect& place,
                           const QColor& background) {
    auto* box = placed<PictureBox>(parent, name, place);
    box->setDisplayMode(PictureBox::kStretch);
    box->setBackgroundColor(background);
    return box;
}

}  // namespace rotafor

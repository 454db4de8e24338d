/*
 * Shows a modal message box whose buttons, default button and icon come from one flags integer,
 * and returns the number of the button pressed; while a hook is set, the hook answers instead.
 * buttonsOf maps the low four bits to a button list, defaultIndexOf picks the default from the
 * DefaultButton bits, and iconOf maps the bits under 0xF0 to an icon. defaultButtonOf uses the
 * same helpers, so it agrees with the default the shown box has.
 */
#include "framework/dialogs/message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "framework/dialogs/dialog_frame.h"

namespace rotafor::services {
namespace {

std::function<int(const MessageBoxRequest&)>& messageBoxHook() {
    static std::function<int(const MessageBoxRequest&)> hook;
    return hook;
}

struct ButtonChoice {
    QMessageBox::StandardButton standard;
    int number;
    QString caption;
};

// The buttons of a button set, in the order they are offered.
QList<ButtonChoice> buttonsOf(int flags) {
    const ButtonChoice ok{QMessageBox::Ok, MessageBoxButton::Ok, QStringLiteral("确定")};
    const ButtonChoice cancel{QMessageBox::Cancel, MessageBoxButton::Cancel,
                              QStringLiteral("取消")};
    const ButtonChoice abort{QMessageBox::Abort, MessageBoxButton::Abort, QStringLiteral("中止")};
    const ButtonChoice retry{QMessageBox::Retry, MessageBoxButton::Retry, QStringLiteral("重试")};
    const ButtonChoice ignore{QMessageBox::Ignore, MessageBoxButton::Ignore,
                              QStringLiteral("忽略")};
    const ButtonChoice yes{QMessageBox::Yes, MessageBoxButton::Yes, QStringLiteral("是")};
    const ButtonChoice no{QMessageBox::No, MessageBoxButton::No, QStringLiteral("否")};
    // Only the low four bits choose the set; any other value falls back to OK alone.
    switch (flags & 0xF) {
        case MessageBoxStyle::OkCancel:
            return {ok, cancel};
        case MessageBoxStyle::AbortRetryIgnore:
            return {abort, retry, ignore};
        case MessageBoxStyle::YesNoCancel:
            return {yes, no, cancel};
        case MessageBoxStyle::YesNo:
            return {yes, no};
        case MessageBoxStyle::RetryCancel:
            return {retry, cancel};
        default:
            return {ok};
    }
}

// Where in the button set the default button stands.
qsizetype defaultIndexOf(int flags, qsizetype buttonCount) {
    qsizetype index = 0;
    // When both DefaultButton bits are set, DefaultButton3 wins.
    if (flags & MessageBoxStyle::DefaultButton3) {
        index = 2;
    } else if (flags & MessageBoxStyle::DefaultButton2) {
        index = 1;
    }
    // A default past the end falls back to the first button: DefaultButton3 with YesNo gives index
    // 2, which is not below 2, so Yes.
    return index < buttonCount ? index : 0;
}

QMessageBox::Icon iconOf(int flags) {
    switch (flags & 0xF0) {
        case MessageBoxStyle::IconStop:
            return QMessageBox::Critical;
        case MessageBoxStyle::IconQuestion:
            return QMessageBox::Question;
        case MessageBoxStyle::IconExclamation:
            return QMessageBox::Warning;
        case MessageBoxStyle::IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QString plainLines(QString text) {
    // CRLF is replaced first, so "\r\n" becomes one line break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Room a title bar needs beside its caption: icon, close box and margins.
constexpr int kTitleBarChrome = 120;

// A message box sizes itself to its text only; a short text under a long caption would leave
// the caption cut. The spacer makes the box at least as wide as its title bar needs.
void fitCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    // Example: a caption 200 pixels wide asks for a spacer 320 pixels wide.
    const int width = QFontMetrics(box.font()).horizontalAdvance(caption) + kTitleBarChrome;
    // The spacer goes in a new row spanning every column, so it widens the box without moving the
    // existing items.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

int messageBox(const QString& text, int flags, const QString& caption) {
    if (const auto& hook = messageBoxHook()) {
        return hook(MessageBoxRequest{text, caption, flags});
    }

    QMessageBox box(iconOf(flags), caption, plainLines(text), QMessageBox::NoButton, nullptr);
    // Plain text, so any markup-like characters in the message are shown as written.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    useDialogFrame(box);
    if (flags & MessageBoxStyle::SystemModal) {
        // SystemModal only adds staying on top; the modality stays application-wide.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    const QList<ButtonChoice> choices = buttonsOf(flags);
    for (const ButtonChoice& choice : choices) {
        // Standard buttons are added so that the clicked one maps back to its StandardButton
        // below; only the caption is replaced.
        box.addButton(choice.standard)->setText(choice.caption);
    }
    box.setDefaultButton(choices[defaultIndexOf(flags, choices.size())].standard);
    fitCaption(box, caption);

    box.exec();

    // When no button was clicked this gives NoButton, which matches no choice.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : choices) {
        if (choice.standard == clicked) {
            return choice.number;
        }
    }
    // Closed without a button (only possible when closed from outside): treat it as Esc.
    for (const ButtonChoice& choice : choices) {
        if (choice.standard == QMessageBox::Cancel) {
            return choice.number;
        }
    }
    // When the set has no Cancel, the first button is reported.
    return choices.front().number;
}

int defaultButtonOf(int flags) {
    const QList<ButtonChoice> choices = buttonsOf(flags);
    // Same computation as the default inside messageBox, without showing anything.
    return choices[defaultIndexOf(flags, choices.size())].number;
}

void setMessageBoxHook(std::function<int(const MessageBoxRequest&)> hook) {
    messageBoxHook() = std::move(hook);
}

}  // namespace rotafor::services

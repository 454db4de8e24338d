/*
 * Builds the password window: one masked field and two buttons, each of which first checks the
 * field with isStoredPassword. "进入设置" runs PrizeSettingsWindow modally, from inside this window's
 * own modal loop, and accepts this window once that one closes. "修改密码" takes a new password from a
 * plain input box and stores it through password::toStored. It accepts this window only when a
 * non-empty password was saved. A wrong entry leaves the window open, with the field selected for
 * retyping.
 */
#include "settings_ui/windows/password_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/dialogs/input_box.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/text/gbk.h"
#include "settings_ui/password.h"
#include "settings_ui/windows/fixed_window.h"
#include "settings_ui/windows/password_check.h"
#include "settings_ui/windows/prize_settings_window.h"
#include "settings_ui/windows/window_components.h"

namespace rotafor {
namespace {

constexpr QSize kOuterSize{380, 180};

}  // namespace

PasswordWindow::PasswordWindow(const settings::SettingsStore& store,
                               const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                               std::function<void(const draw::PrizeTable&)> onConfirmed,
                               QWidget* parent)
    : QDialog(parent),
      m_store(store),
      m_stagePictures(stagePictures),
      m_onConfirmed(std::move(onConfirmed)) {
    setUpFixedWindow(*this, QStringLiteral("密码设置！"), kOuterSize);
    const QFont font = QApplication::font();
    makeLabel(this, QStringLiteral("标签1"), QRect(8, 24, 144, 32),
              QStringLiteral("输入密码(初始密码为空)："), font, QColor(), Qt::AlignLeft);
    m_entry = makeEditBox(this, QStringLiteral("编辑框1"), QRect(160, 24, 192, 32), QString(), font,
                          QColor(), QColor());
    m_entry->setEchoMode(QLineEdit::Password);
    // Code point 42 is the asterisk, which is shown for each typed character.
    m_entry->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto* enter = makeButton(this, QStringLiteral("按钮_登陆"), QRect(85, 80, 80, 32),
                             QStringLiteral("进入设置"), font);
    auto* change = makeButton(this, QStringLiteral("按钮_修改密码"), QRect(209, 80, 80, 32),
                              QStringLiteral("修改密码"), font);
    // Enter in the field, like a click, opens the settings.
    enter->setDefault(true);
    connect(enter, &QPushButton::clicked, this, &PasswordWindow::enterSettings);
    connect(change, &QPushButton::clicked, this, &PasswordWindow::changePassword);
}

void PasswordWindow::enterSettings() {
    if (!isStoredPassword(m_store, m_entry->text())) {
        services::messageBox(QStringLiteral("密码不正确！请重新输入。"));
        retypePassword();
        return;
    }
    {
        // The block ends the settings window's lifetime before accept() closes this window.
        PrizeSettingsWindow settingsWindow(m_store, m_stagePictures, m_onConfirmed, this);
        settingsWindow.exec();
    }
    // Reached whether the settings were confirmed or abandoned, so the password is never asked
    // again in between.
    accept();
}

void PasswordWindow::retypePassword() {
    activateWindow();
    m_entry->setFocus(Qt::OtherFocusReason);
    m_entry->selectAll();
}

void PasswordWindow::changePassword() {
    if (!isStoredPassword(m_store, m_entry->text())) {
        services::messageBox(QStringLiteral("请在密码框输入原始密码后再修改！"));
        retypePassword();
        return;
    }
    // Cancelling keeps the old password, which is stored again with a fresh salt.
    std::string current = password::fromStored(m_store.storedPassword());
    if (const auto entered =
            services::inputBox(QStringLiteral("请输入密码"), QStringLiteral("请输入密码"),
                               QString(), services::InputKind::Text)) {
        // A new password that GBK cannot hold returns before any write, so the stored password
        // stays as it was.
        if (!text::fitsGbk(entered->toStdString())) {
            services::messageBox(
                QStringLiteral("新密码含有无法保存的字符（如表情符号），原密码仍然有效。"
                               "请只使用汉字、字母、数字和常用符号。"));
            return;
        }
        current = entered->toStdString();
    }
    // Writes either the new password or, after a cancel, the old one.
    if (const std::error_code error = m_store.writeStoredPassword(password::toStored(current))) {
        reportWriteFailure(QStringLiteral("密码未能保存，原密码仍然有效"), error,
                           services::displayPath(m_store.settingsPath()));
        return;
    }
    // An empty password has already been stored here. The window stays open, and the message tells
    // the operator that no password is set.
    if (current.empty()) {
        services::messageBox(QStringLiteral("您没有设置任何密码！"));
        return;
    }
    services::messageBox(QStringLiteral("设置成功！请牢记您的密码！"));
    // Closes the window only after a non-empty password has been saved.
    accept();
}

}  // namespace rotafor

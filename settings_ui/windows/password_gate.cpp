/*
 * Guards two windows with the password. For prize settings, PasswordWindow checks the password
 * itself. For results, askResultsPassword's single masked input box must pass before ResultsWindow
 * opens. Each window runs modally with exec(), so these functions return only once it has closed.
 */
#include "settings_ui/windows/password_gate.h"

#include "framework/dialogs/input_box.h"
#include "framework/dialogs/message_box.h"
#include "settings_ui/windows/password_check.h"
#include "settings_ui/windows/results_window.h"

namespace rotafor {

void openPrizeSettingsGate(QWidget* stage, const settings::SettingsStore& store,
                           const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                           std::function<void(const draw::PrizeTable&)> onConfirmed) {
    PasswordWindow window(store, stagePictures, std::move(onConfirmed), stage);
    window.exec();
}

bool askResultsPassword(const settings::SettingsStore& store) {
    const auto entered = services::inputBox(
        QStringLiteral("请输入密码（这里密码与奖项设置是同一个密码，初始密码为空！）"),
        QStringLiteral("请输入密码"), QString(), services::InputKind::Password);
    // A cancelled input box gives no value and counts as a failure, without a message.
    if (!entered) {
        return false;
    }
    if (!isStoredPassword(store, *entered)) {
        services::messageBox(QStringLiteral("密码不正确！"));
        return false;
    }
    return true;
}

void openResultsGate(QWidget* stage, const settings::SettingsStore& store,
                     const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                     ResultsWindow::ClearCounts clear) {
    if (!askResultsPassword(store)) {
        return;
    }
    // Created only after the password passed. An empty `clear` makes the window clear through the
    // store's clearResults.
    ResultsWindow window(store, stagePictures, stage, std::move(clear));
    window.exec();
}

}  // namespace rotafor

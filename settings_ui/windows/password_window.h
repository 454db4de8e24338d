#pragma once

#include <array>
#include <functional>

#include <QByteArray>
#include <QDialog>

#include "draw/candidate_list.h"
#include "records/settings_store.h"

class QLineEdit;

namespace rotafor {

// The password window "密码设置！" in front of the prize settings: "进入设置" opens the prize
// settings window when the entry is the password, and closes this window once that one has
// closed; "修改密码" sets a new password when the entry is the old one.
class PasswordWindow : public QDialog {
    Q_OBJECT

public:
    // The arguments are handed on to the prize settings window.
    PasswordWindow(const settings::SettingsStore& store,
                   const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                   std::function<void(const draw::PrizeTable&)> onConfirmed,
                   QWidget* parent = nullptr);

private:
    void enterSettings();
    void changePassword();
    // Back in the field with its text selected, ready to type the password again.
    void retypePassword();

    settings::SettingsStore m_store;
    std::array<QByteArray, draw::kSlotCount> m_stagePictures;
    std::function<void(const draw::PrizeTable&)> m_onConfirmed;
    QLineEdit* m_entry = nullptr;
};

}  // namespace rotafor

#pragma once

#include <array>
#include <functional>

#include <QByteArray>
#include <QDialog>

#include "draw/candidate_list.h"
#include "records/settings_store.h"

class QLineEdit;
class QRadioButton;

namespace rotafor {

// The prize settings window "设置": a prize number per slot beside the slot's stage picture,
// the draw mode, and below them each prize's name and value. The mode is stored as soon as a radio
// button is clicked; the numbers only by "确定", which stores them as typed, hands the prize number
// table to the stage and closes the window. Closing it otherwise (close box, Esc) discards the
// typed numbers.
class PrizeSettingsWindow : public QDialog {
    Q_OBJECT

public:
    // `stagePictures`: the pictures of the stage's slots 1..8, shown beside the numbers.
    // `onConfirmed` receives the new prize number table once "确定" has stored everything.
    PrizeSettingsWindow(const settings::SettingsStore& store,
                        const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                        std::function<void(const draw::PrizeTable&)> onConfirmed,
                        QWidget* parent = nullptr);

private:
    void build(const std::array<QByteArray, draw::kSlotCount>& stagePictures);
    void showStoredNumbers();
    // Below the designed controls: each prize's name and value.
    void buildDetails();
    void showMode(draw::DrawMode mode);
    void selectMode(draw::DrawMode mode);
    void confirm();

    settings::SettingsStore m_store;
    std::function<void(const draw::PrizeTable&)> m_onConfirmed;
    std::array<QLineEdit*, draw::kSlotCount> m_numbers{};
    std::array<QLineEdit*, draw::kSlotCount> m_names{};
    std::array<QLineEdit*, draw::kSlotCount> m_values{};
    QRadioButton* m_quantity = nullptr;
    QRadioButton* m_probability = nullptr;
};

}  // namespace rotafor

#pragma once

#include <array>
#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include "draw/candidate_list.h"
#include "records/settings_store.h"

class QLineEdit;
class QRadioButton;

namespace rotafor {

// The prize settings window "设置": a prize number per slot beside the slot's stage picture,
// the draw mode, and below them each prize's name and value. The mode is stored as soon as a radio
// button is clicked; the numbers only by "确定", which stores them as typed, hands the prize number
// table to the stage and closes the window. Closing it otherwise (close box, Esc) with typed
// changes asks first: save them, discard them, or go back to the window. Text the settings
// file cannot hold, and a value "nan" or "inf", is refused, naming what was refused.
class PrizeSettingsWindow : public QDialog {
    Q_OBJECT

public:
    // `stagePictures`: the pictures of the stage's slots 1..8, shown beside the numbers.
    // `onConfirmed` receives the new prize number table once "确定" has stored everything.
    PrizeSettingsWindow(const settings::SettingsStore& store,
                        const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                        std::function<void(const draw::PrizeTable&)> onConfirmed,
                        QWidget* parent = nullptr);

    // With unsaved typing, asks whether to save it, discard it or go on editing.
    void reject() override;

private:
    void build(const std::array<QByteArray, draw::kSlotCount>& stagePictures);
    void showStoredNumbers();
    // Below the designed controls: each prize's name and value.
    void buildDetails();
    void showMode(draw::DrawMode mode);
    void selectMode(draw::DrawMode mode);
    void confirm();
    // The typed texts: numbers, then names, then values.
    QStringList typedTexts() const;
    // Tells the operator of the first typed text that cannot be saved; true then.
    bool refusesTypedText();

    settings::SettingsStore m_store;
    std::function<void(const draw::PrizeTable&)> m_onConfirmed;
    std::array<QLineEdit*, draw::kSlotCount> m_numbers{};
    std::array<QLineEdit*, draw::kSlotCount> m_names{};
    std::array<QLineEdit*, draw::kSlotCount> m_values{};
    QRadioButton* m_quantity = nullptr;
    QRadioButton* m_probability = nullptr;
    QStringList m_shownTexts;  // typedTexts() as the window opened
};

}  // namespace rotafor

#pragma once

#include <array>
#include <functional>
#include <system_error>

#include <QByteArray>
#include <QDialog>

#include "records/settings_store.h"

class QLineEdit;

namespace rotafor {

// The results window "中奖结果": how many times each prize has been won, as the results file
// held it when the window opened, and the command that clears all counts.
class ResultsWindow : public QDialog {
    Q_OBJECT

public:
    // Clears every count (and logs the clearing with the operator's reason); an error means
    // nothing was cleared.
    using ClearCounts = std::function<std::error_code(const std::string& reason)>;

    // `stagePictures`: the pictures of the stage's slots 1..8, shown beside the counts.
    // Without `clear` the counts are cleared in the results file alone.
    ResultsWindow(const settings::SettingsStore& store,
                  const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                  QWidget* parent = nullptr, ClearCounts clear = {});

private:
    void build(const std::array<QByteArray, draw::kSlotCount>& stagePictures);
    void clearCounts();

    settings::SettingsStore m_store;
    ClearCounts m_clear;
    std::array<QLineEdit*, draw::kSlotCount> m_counts{};
};

}  // namespace rotafor

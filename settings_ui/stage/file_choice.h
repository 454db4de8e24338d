#pragma once

#include <QString>

class QWidget;

namespace rotafor {
namespace services {
class CommonDialog;
}

// One purpose of the stage's shared file dialog (a background picture, the music, a prize
// picture): its own filter and the folder it last chose from, with no file of another
// purpose pre-selected.
class FileChoice {
public:
    explicit FileChoice(QString filter) : m_filter(std::move(filter)) {}

    // Opens the dialog; true with the chosen path in the dialog's fileName.
    bool open(services::CommonDialog& dialog, QWidget* parent);

    const QString& folder() const { return m_folder; }

private:
    QString m_filter;
    QString m_folder;
};

}  // namespace rotafor

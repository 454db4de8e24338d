#pragma once

#include <QObject>

class QWidget;

namespace rotafor {

// Keeps the stage's black cover above everything else of the stage while it is shown: a
// component that raises or shows itself meanwhile (the prize name after a win, the panel)
// goes back under the black at once, so the audience sees nothing but black.
class CoverOnTop : public QObject {
    Q_OBJECT

public:
    CoverOnTop(QWidget* stage, QWidget* cover);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* child);

    QWidget* m_stage;
    QWidget* m_cover;
};

}  // namespace rotafor

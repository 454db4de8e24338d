#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>

class QTimer;

namespace rotafor {
class DrawControl;

// A small picture of the stage for the operator, taken only when it costs the show nothing:
// after the stage changed while it is at rest (no spin, no win on show), and once at each
// change of the draw's state, at most a few times a second. Nothing is taken while hidden,
// nor from a stop until the win show (the fireworks) has ended.
class StagePreview : public QLabel {
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static constexpr int kMinimumIntervalMilliseconds = 250;

    StagePreview(QWidget& stage, const DrawControl& control, QWidget* parent = nullptr);

    // The stage drawn into a picture kWidth wide.
    static QImage pictureOf(QWidget& stage, int width = kWidth);

    // How many pictures have been taken.
    int pictures() const { return m_pictures; }
    // Takes a picture at the next allowed moment, even during a spin; during a win show, once
    // it has ended.
    void refreshSoon();
    // While the stage is blacked out the preview is black, whatever the stage does beneath.
    void setBlackedOut(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool atRest() const;
    bool wanted() const;
    void schedule();
    void takePicture();

    QWidget& m_stage;
    const DrawControl& m_control;
    QTimer* m_timer;
    QElapsedTimer m_sinceLast;
    bool m_stageChanged = true;
    bool m_stateChanged = false;
    bool m_blackedOut = false;
    int m_pictures = 0;
};

}  // namespace rotafor

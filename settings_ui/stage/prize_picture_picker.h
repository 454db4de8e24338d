#pragma once

#include <QObject>

namespace rotafor {
class StageWindow;

// A double click on a prize picture of the stage replaces that prize's picture with a JPEG
// file the operator chooses; the copy in the prize pictures folder is what keeps it.
class PrizePicturePicker : public QObject {
    Q_OBJECT

public:
    explicit PrizePicturePicker(StageWindow& stage);

    void pick(int slot);

private:
    StageWindow& m_stage;
};

}  // namespace rotafor

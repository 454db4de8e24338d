#pragma once

class QApplication;

namespace rotafor {

// What the program sets on its application before it builds the stage: its names, the
// Chinese fonts of the stage's designed faces and Qt's own dialogs in Chinese.
void setUpApplication(QApplication& application);

}  // namespace rotafor

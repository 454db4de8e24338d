#pragma once

class QApplication;

namespace rotafor {

// What the program sets on its application before it builds the stage: its names, the
// Chinese fonts of the stage's designed faces, Qt's own dialogs in Chinese and the folder
// where decoded photos are kept between runs (in the user's cache folder, never the data
// folder).
void setUpApplication(QApplication& application);

}  // namespace rotafor

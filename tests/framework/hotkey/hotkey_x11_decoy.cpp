// A second X client for the hot key test. Shows a window titled "rotafor-hotkey-decoy" and,
// given modifiers and a virtual key code, holds that combination as a hot key. Prints the hot
// key's id (0 without one) on a line of its own, then runs until it is killed.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QWidget>

#include "framework/hotkey/global_hot_key.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("rotafor-hotkey-decoy"));
    window.setGeometry(400, 300, 200, 100);
    window.show();

    std::unique_ptr<rotafor::services::GlobalHotKey> hotKey;
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3) {
        hotKey = std::make_unique<rotafor::services::GlobalHotKey>(&window, arguments[1].toInt(),
                                                                   arguments[2].toInt());
    }
    std::printf("%d\n", hotKey ? hotKey->id() : 0);
    std::fflush(stdout);
    return application.exec();
}

// The floor for start-up: a frameless full-screen Qt Widgets window, plain or with one large
// bold Chinese label (which loads a CJK font, as any stage with a title must). Prints when it
// is first painted, the CPU used until then and after a settling 1.5 s, and the peak memory.
// Usage: floor_bench plain|chinese [--exit-at-paint]
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "bench/stage/first_paint.h"
#include "bench/stage/measure.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool chinese = argc > 1 && std::strcmp(argv[1], "chinese") == 0;
    const bool exitAtPaint = argc > 2 && std::strcmp(argv[2], "--exit-at-paint") == 0;

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setStyleSheet(QStringLiteral("background: rgb(255,0,0)"));
    window.setGeometry(window.screen()->geometry());
    if (chinese) {
        auto* label = new QLabel(QStringLiteral("某大卖场周年店庆购物有奖活动"), &window);
        QFont font(QStringLiteral("Noto Serif CJK SC"));
        font.setPixelSize(67);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: rgb(255,255,0)"));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, 10, window.width(), 110);
    }
    rotafor::bench::FirstPaint watch(exitAtPaint);
    window.installEventFilter(&watch);
    window.show();
    QTimer::singleShot(1500, [&] {
        rotafor::bench::printStartupFigures(watch);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

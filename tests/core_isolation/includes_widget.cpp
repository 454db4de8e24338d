// Must not compile: the core library offers no Qt Widgets include path.
#include <QWidget>

#include "draw/prize_draw.h"

int main() {
    return 0;
}

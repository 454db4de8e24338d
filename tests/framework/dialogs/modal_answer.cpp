/*
 * Lets a test answer a dialog whose exec() will block the next call: a timer owned by the
 * application polls for a visible matching modal widget and runs the action inside that loop.
 */
#include "modal_answer.h"

#include <QTimer>

namespace rotafor::testing {

void whenModalShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, matches = std::move(matches), act = std::move(act)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal == nullptr || !modal->isVisible() || !matches(modal)) {
                             return;
                         }
                         // The timer is stopped before acting, so a modal opened by the action
                         // cannot trigger it again; deleteLater waits until this slot has
                         // returned.
                         poll->stop();
                         poll->deleteLater();
                         act(modal);
                     });
    poll->start();
}

}  // namespace rotafor::testing

// On a real X display: the stage takes the keyboard back when one of the program's windows
// closes while the program has it, and never from another program.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app/stage/keyboard_return.h"
#include "support/x11_clients.h"

using namespace rotafor;
using testing::focus;
using testing::xFocus;

namespace {

// Longer than the keyboard return's wait and all its tries.
constexpr int kLongerThanAllTries = 2000;

}  // namespace

class KeyboardReturnX11Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_stage;
    QPushButton* m_drawButton = nullptr;

    QString stageId() const { return QString::number(m_stage->winId()); }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init() {
        m_stage = std::make_unique<QWidget>();
        m_stage->setWindowTitle(QStringLiteral("rotafor-keyboard-stage"));
        m_stage->setGeometry(0, 0, 400, 300);
        auto* layout = new QVBoxLayout(m_stage.get());
        m_drawButton = new QPushButton(QStringLiteral("开始"), m_stage.get());
        layout->addWidget(m_drawButton);
        new KeyboardReturn(m_stage.get(), m_drawButton);
        m_stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));
        QVERIFY(focus(stageId()));
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_stage->windowHandle());
    }
    void cleanup() { m_stage.reset(); }

    // The fireworks ending, the control window going, a box closing: the operator went on in
    // another program meanwhile, which keeps the keyboard.
    void anotherProgramKeepsTheKeyboard_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("a window of the program hides") << false;
        QTest::newRow("a window of the program is destroyed") << true;
    }
    void anotherProgramKeepsTheKeyboard() {
        QFETCH(bool, destroyed);
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setGeometry(420, 0, 200, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        testing::OtherClient other;
        QVERIFY(other.start());
        QVERIFY(focus(other.windowId));
        QTRY_VERIFY(QGuiApplication::focusWindow() == nullptr);

        if (destroyed) {
            delete window;
        } else {
            window->hide();
        }
        QTest::qWait(kLongerThanAllTries);
        QCOMPARE(xFocus(), other.windowId);
        if (!destroyed) {
            delete window;
        }
    }

    // The program's own dialog closing leaves the keyboard nowhere: the stage takes it.
    void theStageTakesItBackFromItsOwnWindow() {
        QDialog dialog;
        dialog.setGeometry(420, 0, 200, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(focus(QString::number(dialog.winId())));
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
        dialog.hide();
        QTRY_COMPARE(xFocus(), stageId());
        QTRY_COMPARE(QApplication::focusWidget(), m_drawButton);
    }
};

QTEST_MAIN(KeyboardReturnX11Test)
#include "keyboard_return_x11_test.moc"

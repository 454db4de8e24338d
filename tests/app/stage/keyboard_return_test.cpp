// The stage takes the keyboard back when one of the program's windows closes.
#include "app/stage/keyboard_return.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

using namespace rotafor;

class KeyboardReturnTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_stage;
    QPushButton* m_drawButton = nullptr;

    // Shows `window` and waits until it has the keyboard.
    static bool activate(QWidget& window) {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    bool stageHasKeyboard() const {
        return QGuiApplication::focusWindow() == m_stage->windowHandle() &&
               QApplication::focusWidget() == m_drawButton;
    }

private slots:
    void init() {
        m_stage = std::make_unique<QWidget>();
        m_stage->setObjectName(QStringLiteral("stage"));
        auto* layout = new QVBoxLayout(m_stage.get());
        layout->addWidget(new QPushButton(QStringLiteral("other"), m_stage.get()));
        m_drawButton = new QPushButton(QStringLiteral("开始"), m_stage.get());
        layout->addWidget(m_drawButton);
        new KeyboardReturn(m_stage.get(), m_drawButton);
        QVERIFY(activate(*m_stage));
    }
    void cleanup() { m_stage.reset(); }

    void comesBackWhenAWindowCloses_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<bool>("modal");
        // A message box ends its exec and is destroyed while it has the focus: the focus
        // goes with it, and no focusWindowChanged tells of it.
        QTest::newRow("modal box destroyed while focused") << true << true;
        QTest::newRow("modal window hidden") << false << true;
        QTest::newRow("window destroyed while focused") << true << false;
        QTest::newRow("window hidden") << false << false;
    }
    void comesBackWhenAWindowCloses() {
        QFETCH(bool, destroyed);
        QFETCH(bool, modal);
        auto* dialog = new QDialog;
        dialog->setModal(modal);
        QVERIFY(activate(*dialog));
        QVERIFY(!stageHasKeyboard());
        if (destroyed) {
            delete dialog;
        } else {
            dialog->hide();
        }
        QTRY_VERIFY_WITH_TIMEOUT(stageHasKeyboard(), 3000);
        if (!destroyed) {
            delete dialog;
        }
    }

    // Another window of the program that stays open keeps the keyboard it was given.
    void anOpenWindowKeepsTheKeyboard() {
        QWidget other;
        QVERIFY(activate(other));
        QDialog closing;
        QVERIFY(activate(closing));
        closing.hide();
        QVERIFY(activate(other));
        QTest::qWait(400);
        QCOMPARE(QGuiApplication::focusWindow(), other.windowHandle());
    }

    // While a modal window is still open (a settings window behind its message box) the
    // keyboard stays with the program's windows.
    void notWhileAModalWindowIsOpen() {
        QDialog behind;
        behind.setModal(true);
        QVERIFY(activate(behind));
        QDialog box;
        QVERIFY(activate(box));
        box.hide();
        QTest::qWait(400);
        QVERIFY(QGuiApplication::focusWindow() != m_stage->windowHandle());
        behind.hide();
        QTRY_VERIFY_WITH_TIMEOUT(stageHasKeyboard(), 3000);
    }
};

QTEST_MAIN(KeyboardReturnTest)
#include "keyboard_return_test.moc"

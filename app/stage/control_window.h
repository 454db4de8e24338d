#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace rotafor {
class StagePreview;
class StageWindow;

// The operator's view while the stage fills another screen (a projector): on the main
// screen, 开始/停止, what the draw is doing, the last winner, the stock left per prize, the
// last lines of the draw log, the stage's menu and a small picture of the stage, and "已指定"
// while the hot key has armed the next result (never shown on the stage). The remote's keys
// work here as on the stage (ClickerKeys).
class ControlWindow : public QWidget {
    Q_OBJECT

public:
    explicit ControlWindow(StageWindow& stage);

    // One more column of the prize table: its header and the text for each slot (1..8).
    void addPrizeColumn(const QString& header, std::function<QString(int slot)> text);
    QTableWidget* prizeTable() const { return m_prizes; }
    StagePreview* preview() const { return m_preview; }

    // Reads the stock and the log again.
    void refresh();
    // Tells the operator here, never on the stage, why nothing can be drawn; the text goes
    // when a draw starts.
    void showNothingToDraw(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Column {
        QString header;
        std::function<QString(int)> text;
    };

    void followTheDraw();
    void fillPrizes();
    void fillLog();
    QString stockText(int slot) const;
    QString prizeName(int slot) const;
    void fitPrizeTable();

    StageWindow& m_stage;
    QPushButton* m_startStop;
    StagePreview* m_preview;
    QLabel* m_state;
    QLabel* m_designated;
    QLabel* m_lastWinner;
    QLabel* m_refused;  // what a draw under way holds back
    QLabel* m_notice;   // why nothing can be drawn
    QTableWidget* m_prizes;
    QPlainTextEdit* m_log;
    QLabel* m_chainHead;  // the log's check value and lines, for a witness to note
    QTimer* m_follower;
    std::vector<Column> m_columns;
};

}  // namespace rotafor

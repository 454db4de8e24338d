/*
 * Lays out and writes the PDF report of an event's draws. It holds the facts and the log's check
 * value, then a summary per period, every draw, the undos, the unreadable lines, a receipt page to
 * sign, and a closing block of totals and signatures. writeDrawLogReport runs lay twice through a
 * Layout. The first pass has no painter: it only moves the cursor and counts pages. The second
 * pass draws with a QPdfWriter and QPainter, so each footer can say "page N of M". Both passes
 * must take identical page breaks, so fonts are sized in page points, and progress is split so
 * counting fills the first half and drawing the second.
 */
#include "settings_ui/draw_log_report_pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "records/csv_fields.h"
#include "records/log_times.h"

namespace rotafor {
namespace {

// Faces whose characters come back as they were written when the report's text is copied or
// searched. Qt names each glyph of a PDF by the first character the font maps to it, and the
// Noto CJK faces map the Kangxi radicals (U+2F00 …) to the glyphs of common characters, so
// 大, 人, 日, 一 would come back as ⼤, ⼈, ⽇, ⼀.
const QStringList kFaces = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UKai CN")};

// The page in points (1/72 inch): A4 with margins of 15 mm.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 42.5;
// The body runs from 66.5 pt to 777.39 pt, which leaves room for the running header and the
// footer. It is 510.28 pt wide, so a page takes 50 rows of 14 pt.
constexpr double kBodyTop = kMargin + 24;
constexpr double kBodyBottom = kPageHeight - kMargin - 22;
constexpr double kWidth = kPageWidth - 2 * kMargin;
constexpr double kRowHeight = 14;
// Progress is asked after every 256th body row.
constexpr double kProgressEvery = 256;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QString number(long long value) {
    return QString::number(value);
}

// Sized in the page's own units (points at 72 dots per inch), so that the pages are counted
// with the same measures as they are drawn.
QFont face(int points, bool bold = false) {
    QFont font;
    font.setFamilies(kFaces);
    // The writer runs at 72 dots per inch, so a pixel size equals a point size.
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

// The 记录 field of the entry's log line: 中奖, 撤销, ...
QString recordText(const drawlog::Entry& entry) {
    // The entry is formatted as its log line, its CR LF is cut, and the seventh field is taken. A
    // line with fewer than seven fields gives an empty cell.
    std::string line = drawlog::formatLine(entry);
    line.resize(line.size() - 2);  // CR LF
    const auto fields = csv::split(line);
    return fields.size() > 6 ? text(fields[6]) : QString();
}

struct Table {
    QStringList heads;
    // Each table's widths below sum to 1. Cells beyond the widths are not drawn.
    std::vector<double> widths;  // fractions of the body's width
    // Height of body rows only: head rows are always kRowHeight in 8-point bold. points is the
    // body font size.
    double rowHeight = kRowHeight;
    int points = 8;
};

const Table kSummaryTable{
    {QStringLiteral("奖项"), QStringLiteral("奖品名称"), QStringLiteral("价值"),
     QStringLiteral("方式"), QStringLiteral("数量"), QStringLiteral("已中奖"),
     QStringLiteral("已撤销"), QStringLiteral("剩余"), QStringLiteral("指定结果"),
     QStringLiteral("金额")},
    {0.06, 0.22, 0.09, 0.07, 0.08, 0.08, 0.08, 0.11, 0.08, 0.13}};
const Table kDrawsTable{
    {QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("奖项"),
     QStringLiteral("奖品名称"), QStringLiteral("价值"), QStringLiteral("剩余数量"),
     QStringLiteral("记录"), QStringLiteral("备注")},
    {0.08, 0.22, 0.06, 0.22, 0.1, 0.09, 0.08, 0.15}};
const Table kUndosTable{{QStringLiteral("撤销的抽奖"), QStringLiteral("撤销时间"),
                         QStringLiteral("奖品"), QStringLiteral("原因")},
                        {0.12, 0.24, 0.28, 0.36}};
const Table kUnreadableTable{{QStringLiteral("行号"), QStringLiteral("内容")}, {0.1, 0.9}};
// Rows tall enough to sign in.
const Table kReceiptTable{
    {QStringLiteral("编号"), QStringLiteral("奖项"), QStringLiteral("姓名"), QStringLiteral("工号"),
     QStringLiteral("部门"), QStringLiteral("领奖人签字"), QStringLiteral("领取日期")},
    {0.06, 0.2, 0.13, 0.11, 0.16, 0.22, 0.12},
    26,
    10};

// Lays the report out page by page; without a painter it only counts the pages.
class Layout {
public:
    Layout(QPdfWriter* writer, QPainter* painter, const QString& event, int pages,
           const ExportProgress& progress, std::size_t total)
        : writer_(writer),
          painter_(painter),
          event_(event),
          pages_(pages),
          progress_(progress),
          total_(total) {
        startPage();
    }

    int pages() const { return page_; }
    bool cancelled() const { return cancelled_; }

    // In the counting pass no page is started on the writer, but page_ still counts it, so both
    // passes number their pages alike.
    void newPage() {
        if (painter_ != nullptr) {
            writer_->newPage();
        }
        ++page_;
        startPage();
    }
    void ensure(double height) {
        // A page breaks only when the cursor is below the body top. Something taller than a page
        // is placed on a fresh page rather than breaking again and again.
        if (y_ + height > kBodyBottom && y_ > kBodyTop) {
            newPage();
        }
    }
    double room() const { return kBodyBottom - y_; }

    void line(const QString& s, const QFont& font, double height,
              Qt::Alignment align = Qt::AlignLeft) {
        ensure(height);
        if (painter_ != nullptr) {
            painter_->setFont(font);
            // Text is centred vertically in the given height. The cursor moves by that height
            // whether or not anything is drawn.
            painter_->drawText(QRectF(kMargin, y_, kWidth, height), align | Qt::AlignVCenter, s);
        }
        y_ += height;
    }
    // Text that may wrap over several lines.
    void paragraph(const QString& s, const QFont& font) {
        const QFontMetricsF metrics(font);
        // The wrapped height is measured in a box far taller than a page, then 3 pt is added
        // below. The same measure is taken in both passes.
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, kWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, s);
        const double height = bounds.height() + 3;
        ensure(height);
        if (painter_ != nullptr) {
            painter_->setFont(font);
            painter_->drawText(QRectF(kMargin, y_, kWidth, height),
                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
        }
        y_ += height;
    }
    void heading(const QString& s) {
        // The 50 pt kept is the heading's own 24 (6 pt above plus an 18 pt line) and two rows: a
        // table head and its first row.
        ensure(22 + 2 * kRowHeight);  // never alone at the foot of a page
        y_ += 6;
        line(s, face(12, true), 18);
    }
    void space(double height) { y_ += height; }

    void beginTable(const Table& table) {
        table_ = &table;
        // The head row and at least one body row must fit before the head is drawn.
        ensure(2 * kRowHeight);
        row(table.heads, true);
    }
    void row(const QStringList& cells, bool head = false, bool bold = false) {
        const double height = head ? kRowHeight : table_->rowHeight;
        // A body row that would cross the bottom starts a new page and repeats the table's head
        // there. Head rows are placed by ensure instead.
        if (!head && y_ + height > kBodyBottom) {
            newPage();
            row(table_->heads, true);
        }
        if (painter_ != nullptr) {
            drawRow(cells, head, bold, height);
        }
        y_ += height;
        // Only body rows are counted. On every 256th, a false answer from progress sets cancelled,
        // which lay checks in its longer loops. Both passes count the same rows, so the second
        // pass offsets its count by the first half.
        if (!head && ++rows_ % static_cast<std::size_t>(kProgressEvery) == 0 && progress_ &&
            !progress_(rows_, total_)) {
            cancelled_ = true;
        }
    }

private:
    void startPage() {
        y_ = kBodyTop;
        if (painter_ == nullptr) {
            return;
        }
        painter_->setPen(Qt::black);
        painter_->setFont(face(9, true));
        // The event name takes the left 70 % of the header and the report title the right 30 %,
        // with a rule 18 pt down. The footer shows this page and the count given at construction.
        painter_->drawText(QRectF(kMargin, kMargin, kWidth * 0.7, 16),
                           Qt::AlignLeft | Qt::AlignVCenter, event_);
        painter_->setFont(face(9));
        painter_->drawText(QRectF(kMargin + kWidth * 0.7, kMargin, kWidth * 0.3, 16),
                           Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("中奖记录报告"));
        painter_->drawLine(QPointF(kMargin, kMargin + 18), QPointF(kMargin + kWidth, kMargin + 18));
        painter_->drawText(QRectF(kMargin, kPageHeight - kMargin - 14, kWidth, 14),
                           Qt::AlignHCenter | Qt::AlignVCenter,
                           QStringLiteral("第 %1 页 / 共 %2 页").arg(page_).arg(pages_));
    }
    void drawRow(const QStringList& cells, bool head, bool bold, double height) {
        const QFont font = face(head ? 8 : table_->points, head || bold);
        painter_->setFont(font);
        const QFontMetricsF metrics(font);
        double x = kMargin;
        const QRectF whole(kMargin, y_, kWidth, height);
        if (head) {
            // Head rows are shaded grey.
            painter_->fillRect(whole, QColor(0xdd, 0xdd, 0xdd));
        }
        for (qsizetype i = 0; i < cells.size() && i < qsizetype(table_->widths.size()); ++i) {
            const double w = table_->widths[static_cast<size_t>(i)] * kWidth;
            const QRectF box(x, y_, w, height);
            QString s = cells[i];
            // Cells keep 2 pt of padding each side, and wider text is cut with an ellipsis.
            // Example: the first summary column is 0.06 × 510.28 ≈ 30.6 pt, so text past 26.6 pt
            // is elided.
            if (metrics.horizontalAdvance(s) > w - 4) {
                s = metrics.elidedText(s, Qt::ElideRight, w - 4);
            }
            painter_->drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, s);
            painter_->drawRect(box);
            x += w;
        }
    }

    QPdfWriter* writer_;
    QPainter* painter_;
    QString event_;
    int pages_;
    // Held by reference: the functions writeDrawLogReport builds must outlive the Layout, which
    // they do as locals of the same scope.
    const ExportProgress& progress_;
    std::size_t total_;
    // Set by beginTable; row reads it, so a table must be begun first.
    const Table* table_ = nullptr;
    // Pages are numbered from 1, so after the counting pass page_ is the page count.
    int page_ = 1;
    double y_ = kBodyTop;
    std::size_t rows_ = 0;
    bool cancelled_ = false;
};

QStringList summaryRow(const drawlog::PrizeSummary& p, draw::DrawMode mode) {
    // A prize with no count left shows a dash; overGiven appends a marker after it.
    QString left = p.left ? number(*p.left) : QStringLiteral("—");
    if (p.overGiven) {
        left += QStringLiteral(" 超发");
    }
    QString amount = text(drawlog::centsText(p.amountCents));
    if (p.unvalued > 0) {
        // The asterisk ties the amount to the closing note on values that are not amounts.
        amount += QStringLiteral("*");
    }
    // Slot 0 is the totals row, whose name, value and mode cells stay blank.
    if (p.slot == 0) {
        return {QStringLiteral("合计"), QString(),     QString(),        QString(),
                number(p.quantity),     number(p.won), number(p.undone), left,
                number(p.designated),   amount};
    }
    return {number(p.slot),       text(p.name),  text(p.value),    text(drawlog::modeText(mode)),
            number(p.quantity),   number(p.won), number(p.undone), left,
            number(p.designated), amount};
}

void summaryTable(Layout& layout, const std::array<drawlog::PrizeSummary, draw::kSlotCount>& rows,
                  const drawlog::PrizeSummary& totals, draw::DrawMode mode) {
    layout.beginTable(kSummaryTable);
    for (const drawlog::PrizeSummary& p : rows) {
        layout.row(summaryRow(p, mode));
    }
    // The totals row is drawn bold.
    layout.row(summaryRow(totals, mode), false, true);
}

// "一等奖 已发出 1 件、…" of the prizes given before a clearing.
QString givenBefore(const drawlog::Period& period) {
    QStringList given;
    for (const drawlog::PrizeSummary& p : period.prizes) {
        // Only prizes with a non-zero net count are listed; when there are none, a single word is
        // shown instead.
        if (p.net() != 0) {
            given << QStringLiteral("%1 已发出 %2 件").arg(text(p.name)).arg(p.net());
        }
    }
    return given.isEmpty() ? QStringLiteral("没有") : given.join(QStringLiteral("、"));
}

QString designatedText(const ReportContext& context) {
    if (!context.designatedPossible) {
        return QStringLiteral("本次活动禁用了指定结果（Shift+Q 不起作用），没有指定结果。");
    }
    return QStringLiteral("本次活动可以使用指定结果（Shift+Q），共有 %1 次中奖是指定结果。")
        .arg(context.designatedCount);
}

// The chain's head in groups of four, to be copied by hand.
QString grouped(const QString& hex) {
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        // Example: "abcdefghij" becomes "abcd efgh ij".
        out += (i > 0 ? QStringLiteral(" ") : QString()) + hex.mid(i, 4);
    }
    return out;
}

void lay(Layout& layout, const std::vector<drawlog::Entry>& entries,
         const drawlog::Summary& summary, const ReportContext& context, const QString& event) {
    layout.line(event, face(18, true), 30, Qt::AlignHCenter);
    layout.line(QStringLiteral("中奖记录报告"), face(11), 18, Qt::AlignHCenter);
    layout.space(6);
    const QString span =
        summary.firstTime.empty()
            ? QStringLiteral("没有抽奖记录")
            : text(summary.firstTime) + QStringLiteral(" 至 ") + text(summary.lastTime);
    const QFont info = face(9);
    for (const QString& s :
         {QStringLiteral("抽奖时间：") + span, QStringLiteral("报告生成：") + context.printedAt,
          QStringLiteral("程序版本：Rotafor ") + context.version,
          QStringLiteral("数据文件夹：") + context.dataFolder,
          QStringLiteral("计算机名：") + context.computer,
          QStringLiteral("中奖记录文件：") + context.logFile,
          QStringLiteral("指定结果：") + designatedText(context),
          QStringLiteral("清空中奖：%1 次").arg(summary.clearings)}) {
        layout.paragraph(s, info);
    }
    if (context.keptLines > 0) {
        layout.paragraph(QStringLiteral("注意：有 %1 条记录还没有写进中奖记录文件（保存在 jieguo.a "
                                        "中），本报告已包括。")
                             .arg(context.keptLines),
                         info);
    }
    if (!context.unreadable.empty()) {
        layout.paragraph(
            QStringLiteral("注意：中奖记录文件有 %1 行无法读出，列在本报告的“无法读出的行”中。")
                .arg(context.unreadable.size()),
            face(9, true));
    }
    layout.space(4);
    layout.line(QStringLiteral("校验值（记录的最后一行，共 %1 行）：").arg(context.chainLines),
                info, 16);
    // A log without a chain head gets a placeholder line instead of an empty one.
    layout.line(context.chainHead.isEmpty() ? QStringLiteral("（本记录没有校验值）")
                                            : grouped(context.chainHead),
                face(18, true), 28);

    for (const drawlog::Period& period : summary.periods) {
        layout.heading(QStringLiteral("分段汇总 ") + text(drawlog::periodTitle(period)));
        if (period.clearing) {
            const std::string& reason = period.clearing->reason;
            layout.paragraph(QStringLiteral("清空时间：%1　原因：%2\n清空前已发出：%3")
                                 .arg(text(drawlog::displayTime(period.clearing->time)),
                                      reason.empty() ? QStringLiteral("（未填写）") : text(reason),
                                      givenBefore(period)),
                             info);
        }
        summaryTable(layout, period.prizes, period.totals, period.mode);
        // Cancellation is checked after each period's table, each draw row and each receipt row.
        // The undo and unreadable tables run to their end.
        if (layout.cancelled()) {
            return;
        }
    }

    layout.heading(QStringLiteral("每一次抽奖"));
    layout.beginTable(kDrawsTable);
    for (const drawlog::Entry& e : entries) {
        QString note;
        if (e.designated) {
            note = QStringLiteral("指定结果");
        }
        // An undo or clear note replaces the designated note. A late entry appends its mark to
        // whatever note there is.
        if (e.kind == drawlog::Kind::Undo) {
            note = QStringLiteral("撤销第%1次").arg(e.drawNumber);
        } else if (e.kind == drawlog::Kind::Clear) {
            note = text(e.reason);
        }
        if (e.late) {
            note += QStringLiteral(" 补记");
        }
        // The prize cell is left blank for entries whose slot lies outside 1 to kSlotCount.
        const bool prize = e.slot >= 1 && e.slot <= draw::kSlotCount;
        layout.row({number(e.drawNumber), text(drawlog::displayTime(e.time)),
                    prize ? number(e.slot) : QString(), text(e.prizeName), text(e.prizeValue),
                    e.stockLeft ? number(*e.stockLeft) : QString(), recordText(e), note});
        if (layout.cancelled()) {
            return;
        }
    }

    layout.heading(QStringLiteral("撤销及原因"));
    // The undo table is begun at the first undo, so an event with none gets one line instead of an
    // empty table.
    bool undos = false;
    for (const drawlog::Entry& e : entries) {
        if (e.kind != drawlog::Kind::Undo) {
            continue;
        }
        if (!undos) {
            layout.beginTable(kUndosTable);
            undos = true;
        }
        layout.row({number(e.drawNumber), text(drawlog::displayTime(e.time)),
                    number(e.slot) + QStringLiteral(" ") + text(e.prizeName),
                    e.reason.empty() ? QStringLiteral("（未填写）") : text(e.reason)});
    }
    if (!undos) {
        layout.line(QStringLiteral("没有撤销。"), info, 16);
    }

    if (!context.unreadable.empty()) {
        layout.heading(QStringLiteral("无法读出的行"));
        layout.beginTable(kUnreadableTable);
        for (const UnreadableLine& line : context.unreadable) {
            layout.row({number(static_cast<long long>(line.number)), text(line.text)});
        }
    }

    if (context.peopleDrawn) {
        // A list of its own to take to the prize desk.
        layout.newPage();
        layout.heading(QStringLiteral("领奖签字"));
        layout.paragraph(QStringLiteral("中奖名单共 %1 人（不含已撤销和弃奖的中奖），"
                                        "领取奖品时请本人签字。")
                             .arg(context.receipts.size()),
                         info);
        if (context.receipts.empty()) {
            layout.line(QStringLiteral("没有中奖名单。"), info, 16);
        } else {
            layout.beginTable(kReceiptTable);
            for (std::size_t i = 0; i < context.receipts.size(); ++i) {
                layout.row(receiptRow(i + 1, context.receipts[i]));
                if (layout.cancelled()) {
                    return;
                }
            }
        }
    }

    // The event's totals and the signatures stand on one page.
    const double closing = 24 + 10 * kRowHeight + 16 + 20 + 3 * 30;
    if (layout.room() < closing) {
        layout.newPage();
    }
    layout.heading(QStringLiteral("全部活动汇总"));
    summaryTable(layout, summary.prizes, summary.totals, summary.mode);
    QString money = QStringLiteral("奖品价值合计：%1 元")
                        .arg(text(drawlog::centsText(summary.totals.amountCents)));
    if (summary.totals.unvalued > 0) {
        money += QStringLiteral("（* 有 %1 次中奖或撤销的奖品价值不是金额，未计入）")
                     .arg(summary.totals.unvalued);
    }
    // The money line carries the same asterisk note as the amounts in the table above.
    layout.line(money, face(9, true), 16);
    layout.space(20);
    layout.line(QStringLiteral("操作员签字：________________________　日期：______________"), info,
                30);
    layout.line(QStringLiteral("监督人签字：________________________　日期：______________"), info,
                30);
    layout.line(QStringLiteral("财务签字：__________________________　日期：______________"), info,
                30);
}

}  // namespace

// The signature and date cells stay blank, to be filled in on paper.
QStringList receiptRow(std::size_t number, const roster::StandingWinner& winner) {
    return {QString::number(number),
            QStringLiteral("%1 %2").arg(winner.slot).arg(text(winner.prizeName)),
            text(winner.person.name),
            text(winner.person.id),
            text(winner.person.department),
            QString(),
            QString()};
}

std::error_code writeDrawLogReport(QIODevice& device, const std::vector<drawlog::Entry>& entries,
                                   const drawlog::Summary& summary, const ReportContext& context,
                                   const ExportProgress& progress) {
    const QString event =
        summary.event.empty() ? QStringLiteral("抽奖活动") : QString::fromStdString(summary.event);
    // total counts the rows both passes report: each entry, each undo again for the undo table,
    // and each unreadable line and receipt, all doubled. Example: 100 entries with 3 undos and 20
    // receipts give (100 + 3 + 20) × 2 = 246.
    std::size_t total = entries.size() + context.unreadable.size() + context.receipts.size();
    for (const drawlog::Entry& e : entries) {
        total += e.kind == drawlog::Kind::Undo ? 1 : 0;
    }
    total *= 2;  // counted, then drawn
    // First the pages are counted, so that every page can say how many there are.
    const ExportProgress firstHalf = [&progress](std::size_t done, std::size_t all) {
        // A missing progress is taken as "go on".
        return !progress || progress(done, all);
    };
    Layout counting(nullptr, nullptr, event, 0, firstHalf, total);
    lay(counting, entries, summary, context, event);
    if (counting.cancelled()) {
        return std::make_error_code(std::errc::operation_canceled);
    }
    // The drawing pass adds the first half, so with total 246 its progress starts at 123.
    const std::size_t counted = total / 2;
    const ExportProgress secondHalf = [&progress, counted](std::size_t done, std::size_t all) {
        return !progress || progress(counted + done, all);
    };

    QPdfWriter writer(&device);
    // Zero margins at 72 dpi put the painter's coordinates in points from the page corner,
    // matching the layout constants.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setResolution(72);
    writer.setTitle(event + QStringLiteral(" 中奖记录报告"));
    writer.setCreator(QStringLiteral("Rotafor ") + context.version);
    QPainter painter;
    // A painter that cannot begin on the writer is reported as an I/O error.
    if (!painter.begin(&writer)) {
        return std::make_error_code(std::errc::io_error);
    }
    // The drawing pass gets the counted pages for its footers.
    Layout drawing(&writer, &painter, event, counting.pages(), secondHalf, total);
    lay(drawing, entries, summary, context, event);
    // The painter is ended before the cancel check, so the writer finishes either way. A cancel
    // still returns an error, and writeExport then does not commit.
    painter.end();
    if (drawing.cancelled()) {
        return std::make_error_code(std::errc::operation_canceled);
    }
    return {};
}

}  // namespace rotafor

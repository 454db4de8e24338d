#include "settings_ui/draw_log_report_pdf.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "framework/files/files.h"
#include "records/csv_fields.h"
#include "records/log_times.h"

namespace rotafor {
namespace {

// Faces whose characters come back as they were written when the report's text is copied or
// searched. Qt names each glyph of a PDF by the first character the font maps to it, and the
// Noto CJK faces map the Kangxi radicals (U+2F00 …) to the glyphs of common characters, so
// 大, 人, 日, 一 would come back as ⼤, ⼈, ⽇, ⼀.
const QStringList kFaces = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UKai CN")};

QString html(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString cell(const QString& text, bool heading = false) {
    const char* tag = heading ? "th" : "td";
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), text);
}

QString row(const QStringList& cells, bool heading = false) {
    QString text = QStringLiteral("<tr>");
    for (const QString& c : cells) {
        text += cell(c, heading);
    }
    return text + QStringLiteral("</tr>");
}

QString number(long long value) {
    return QString::number(value);
}

QString summaryTable(const drawlog::Summary& summary) {
    const QString mode = html(drawlog::modeText(summary.mode));
    QString text =
        QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">") +
        row({QStringLiteral("奖项"), QStringLiteral("奖品名称"), QStringLiteral("价值"),
             QStringLiteral("方式"), QStringLiteral("数量"), QStringLiteral("已中奖"),
             QStringLiteral("已撤销"), QStringLiteral("剩余")},
            true);
    auto left = [](const drawlog::PrizeSummary& p) {
        return p.left ? number(*p.left) : QStringLiteral("—");
    };
    for (const drawlog::PrizeSummary& p : summary.prizes) {
        text += row({number(p.slot), html(p.name), html(p.value), mode, number(p.quantity),
                     number(p.won), number(p.undone), left(p)});
    }
    const drawlog::PrizeSummary& t = summary.totals;
    text += row({QStringLiteral("<b>合计</b>"), QString(), QString(), QString(), number(t.quantity),
                 number(t.won), number(t.undone), left(t)});
    return text + QStringLiteral("</table>");
}

// The 记录 field of the entry's log line: 中奖, 撤销, ...
std::string recordText(const drawlog::Entry& entry) {
    std::string line = drawlog::formatLine(entry);
    line.resize(line.size() - 2);  // CR LF
    const auto fields = csv::split(line);
    return fields.size() > 6 ? fields[6] : std::string();
}

QString drawsTable(const std::vector<drawlog::Entry>& entries) {
    QString text =
        QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">") +
        row({QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("奖项"),
             QStringLiteral("奖品名称"), QStringLiteral("剩余数量"), QStringLiteral("记录"),
             QStringLiteral("备注")},
            true);
    for (const drawlog::Entry& e : entries) {
        QString note;
        if (e.designated) {
            note = QStringLiteral("指定结果");
        }
        if (e.kind == drawlog::Kind::Undo) {
            note = QStringLiteral("撤销第%1次").arg(e.drawNumber);
        }
        text += row({number(e.drawNumber), html(drawlog::displayTime(e.time)), number(e.slot),
                     html(e.prizeName), e.stockLeft ? number(*e.stockLeft) : QString(),
                     html(recordText(e)), note});
    }
    return text + QStringLiteral("</table>");
}

QString undosTable(const std::vector<drawlog::Entry>& entries) {
    QString text;
    for (const drawlog::Entry& e : entries) {
        if (e.kind != drawlog::Kind::Undo) {
            continue;
        }
        text += row({number(e.drawNumber), html(drawlog::displayTime(e.time)),
                     number(e.slot) + QStringLiteral(" ") + html(e.prizeName),
                     e.reason.empty() ? QStringLiteral("（未填写）") : html(e.reason)});
    }
    if (text.isEmpty()) {
        return QStringLiteral("<p>没有撤销。</p>");
    }
    return QStringLiteral(
               "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">") +
           row({QStringLiteral("撤销的抽奖"), QStringLiteral("撤销时间"), QStringLiteral("奖品"),
                QStringLiteral("原因")},
               true) +
           text + QStringLiteral("</table>");
}

QString reportHtml(const std::vector<drawlog::Entry>& entries, const drawlog::Summary& summary,
                   const QString& printedAt) {
    const QString event = summary.event.empty() ? QStringLiteral("抽奖活动") : html(summary.event);
    const QString span =
        summary.firstTime.empty()
            ? QStringLiteral("没有抽奖记录")
            : html(summary.firstTime) + QStringLiteral(" 至 ") + html(summary.lastTime);
    return QStringLiteral(
               "<html><head><style>"
               "body { font-family: %1; font-size: 10pt; }"
               "h1 { font-size: 18pt; text-align: center; }"
               "h2 { font-size: 12pt; margin-top: 12pt; }"
               "table { border-collapse: collapse; }"
               "th { background: #ddd; }"
               "</style></head><body>")
               .arg(QStringLiteral("'") + kFaces.join(QStringLiteral("', '")) +
                    QStringLiteral("'")) +
           QStringLiteral("<h1>%1</h1>").arg(event) +
           QStringLiteral("<p align=\"center\">中奖记录报告</p>") +
           QStringLiteral("<p>抽奖时间：%1<br/>报告生成：%2</p>")
               .arg(span, printedAt.toHtmlEscaped()) +
           QStringLiteral("<h2>汇总</h2>") + summaryTable(summary) +
           QStringLiteral("<h2>每一次抽奖</h2>") + drawsTable(entries) +
           QStringLiteral("<h2>撤销及原因</h2>") + undosTable(entries) +
           QStringLiteral(
               "<h2>签字</h2>"
               "<p><br/>操作员签字：________________________　日期：______________</p>"
               "<p><br/>监督人签字：________________________　日期：______________</p>"
               "</body></html>");
}

}  // namespace

std::error_code writeDrawLogReport(const QString& path, const std::vector<drawlog::Entry>& entries,
                                   const drawlog::Summary& summary, const QString& printedAt) {
    {
        // QPdfWriter says nothing when its file cannot be made; the system says why.
        const int probe = ::open(services::nativePath(path).constData(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
        if (probe < 0) {
            return {errno, std::generic_category()};
        }
        ::close(probe);
    }
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(summary.event) + QStringLiteral(" 中奖记录报告"));
    writer.setCreator(QStringLiteral("Rotafor"));

    QTextDocument document;
    QFont font;
    font.setFamilies(kFaces);
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setHtml(reportHtml(entries, summary, printedAt));
    document.print(&writer);
    if (QFileInfo(path).size() == 0) {
        return std::make_error_code(std::errc::io_error);
    }
    return {};
}

}  // namespace rotafor

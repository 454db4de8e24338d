/*
 * Converts the pipe-separated description|pattern filter into Qt name filters, and tests a file
 * name against one of them. nameFiltersFromPairs appends the terminator and then walks the fields
 * two at a time. matchesNameFilter reads the patterns back out of the last parentheses of such a
 * filter.
 */
#include "framework/dialogs/file_filter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace rotafor::services {

QString terminatedFilter(const QString& filter) {
    const QString terminator = QStringLiteral("||");
    return filter.endsWith(terminator) ? filter : filter + terminator;
}

QStringList nameFiltersFromPairs(const QString& filter) {
    // The list ends at the first empty field, as at the "||" terminator.
    const QStringList fields = terminatedFilter(filter).split(QLatin1Char('|'));
    QStringList nameFilters;
    // Example: "图形|*.jpg; *.png|所有|*.*" gives "图形 (*.jpg *.png)" and "所有 (*.*)". A pair whose
    // patterns are all blank is dropped, but the walk goes on.
    for (qsizetype i = 0; i + 1 < fields.size() && !fields[i].isEmpty() && !fields[i + 1].isEmpty();
         i += 2) {
        QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
        }
        patterns.removeAll(QString());
        if (!patterns.isEmpty()) {
            nameFilters << fields[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                               QLatin1Char(')');
        }
    }
    return nameFilters;
}

bool matchesNameFilter(const QString& nameFilter, const QString& path) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    // Without a parenthesis pair in the right order, the whole filter is read as the patterns.
    const QString patterns =
        open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    const QString name = QFileInfo(path).fileName();
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                          QRegularExpression::CaseInsensitiveOption);
        if (wildcard.match(name).hasMatch()) {
            return true;
        }
    }
    return false;
}

}  // namespace rotafor::services

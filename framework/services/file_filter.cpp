/*
 * Turns a "description|patterns|" filter text into Qt name filters such as "Pictures (*.jpg
 * *.png)".
 */
#include "framework/services/file_filter.h"

namespace rotafor::services {

QString terminatedFilter(const QString& filter) {
    const QString terminator = QStringLiteral("||");
    // The appended "||" puts an empty field after the last pair, which stops the loop below.
    return filter.endsWith(terminator) ? filter : filter + terminator;
}

QStringList nameFiltersFromPairs(const QString& filter) {
    // The list ends at the first empty field, as at the "||" terminator.
    const QStringList fields = terminatedFilter(filter).split(QLatin1Char('|'));
    QStringList nameFilters;
    // "Pictures|*.jpg; *.png" splits into ["Pictures", "*.jpg; *.png", "", ""], which gives
    // "Pictures (*.jpg *.png)".
    for (qsizetype i = 0; i + 1 < fields.size() && !fields[i].isEmpty() && !fields[i + 1].isEmpty();
         i += 2) {
        QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
        }
        // Blank-only patterns are empty after trimming; a pair left with none gives no filter.
        patterns.removeAll(QString());
        if (!patterns.isEmpty()) {
            nameFilters << fields[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                               QLatin1Char(')');
        }
    }
    return nameFilters;
}

}  // namespace rotafor::services

#pragma once

#include <QString>
#include <QStringList>

namespace rotafor::services {

// `filter` with "||" appended when it does not end with it already.
QString terminatedFilter(const QString& filter);

// The name filters of a file dialog for a filter made of description and pattern
// pairs, all separated by "|" ("图形文件(*.jpg)|*.jpg|所有文件|*.*"). Each pair
// becomes "description (patterns)", several patterns separated by ';' being
// listed with spaces. The list ends at the first empty description or pattern.
QStringList nameFiltersFromPairs(const QString& filter);

// Whether the name part of `path` matches a pattern of a name filter "description (patterns)",
// ignoring case as file dialogs do.
bool matchesNameFilter(const QString& nameFilter, const QString& path);

}  // namespace rotafor::services

/*
 * Converts a "|"-separated filter into a Qt name filter by reading name and pattern parts two at a
 * time and joining the entries with ";;".
 */
#include "address/FileDialogFilter.h"

#include <QStringList>

QString QtFileDialogFilter(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, so a trailing name with no pattern part is dropped: "A|*.a|B"
    // gives only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        QStringList patterns;
        const QStringList raw = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& pattern : raw) {
            const QString trimmed = pattern.trimmed();
            if (trimmed.isEmpty()) {
                continue;
            }
            patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (name.isEmpty() && patterns.isEmpty()) {
            continue;  // the closing "||"
        }
        // A named entry whose patterns are all blank is left out as well.
        if (patterns.isEmpty()) {
            continue;
        }
        filters.append(QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' '))));
    }
    return filters.join(QStringLiteral(";;"));
}

#include "app/TitleText.h"

namespace {

void TrimTrailingBlanks(QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
}

// Keeps the text before the first occurrence of `sep` when it is at a
// position greater than `minPos`.
void CutAt(QString& s, QLatin1StringView sep, int minPos)
{
    const qsizetype pos = s.indexOf(sep);
    if (pos > minPos) {
        s.truncate(pos);
        TrimTrailingBlanks(s);
    }
}

}  // namespace

QString BriefTitle(const QString& text)
{
    QString s = text;
    CutAt(s, QLatin1StringView(" - "), 0);
    CutAt(s, QLatin1StringView(": "), 5);
    CutAt(s, QLatin1StringView(" | "), 0);
    if (s.endsWith(QLatin1StringView(".com"), Qt::CaseInsensitive))
        s.chop(4);
    if (s.startsWith(QLatin1StringView("www."), Qt::CaseInsensitive))
        s.remove(0, 4);
    return s;
}

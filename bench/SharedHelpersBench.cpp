// Benchmarks of the shared helpers: the log, address escaping and the script
// string escaper.

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "Bench.h"
#include "app/ErrorLog.h"
#include "app/UrlEscape.h"
#include "platform/JsString.h"

namespace {

// One MiB of mixed text as it lies in memory (UTF-16, 512 Ki code units): ASCII,
// punctuation, accented and CJK letters, line ends.
QString MixedText()
{
    static const QString pieces[] = {
        QStringLiteral("hello world "), QStringLiteral("Zürich/Genève? "),
        QStringLiteral("北京上海 "),    QStringLiteral("a<b>\"c'\\d\r\n"),
        QStringLiteral("100% & more "), QStringLiteral("😀 ")};
    QString text;
    int i = 0;
    while (text.size() * 2 < 1024 * 1024) {
        text += pieces[i++ % 6];
    }
    return text;
}

const QString& Text()
{
    static const QString text = MixedText();
    return text;
}

CBenchRegistrar escapeUrl({QStringLiteral("EscapeUrlText over 1 MiB"),
                           20,
                           {},
                           [] {
                               volatile auto n = EscapeUrlText(Text()).size();
                               (void)n;
                           },
                           20});

CBenchRegistrar jsString({QStringLiteral("JsStringLiteral over 1 MiB"),
                          20,
                          {},
                          [] {
                              volatile auto n = JsStringLiteral(Text()).size();
                              (void)n;
                          },
                          20});

// 2000 lines of 100 characters (102 bytes with the line end) from an empty
// log: the log reaches the 100000-byte limit at the 982nd line and is cut to
// 60000 bytes, then again every 393 lines, at lines 1375 and 1768.
constexpr int kLogLines = 2000;
constexpr int kLogTrims = 3;

void ReportLines()
{
    QFile::remove(ErrorLogPath());
    const QString line(100, QLatin1Char('x'));
    for (int i = 0; i < kLogLines; ++i) {
        ReportError(line);
    }
}

// Counts the trims of one run once, untimed, so that the name stays true.
void CountLogTrims()
{
    QFile::remove(ErrorLogPath());
    const QString line(100, QLatin1Char('x'));
    qint64 size = 0;
    int trims = 0;
    for (int i = 0; i < kLogLines; ++i) {
        ReportError(line);
        const qint64 now = QFileInfo(ErrorLogPath()).size();
        trims += now < size ? 1 : 0;
        size = now;
    }
    if (trims != kLogTrims) {
        BenchFail(QStringLiteral("%1 lines trimmed the log %2 times, not %3")
                      .arg(kLogLines)
                      .arg(trims)
                      .arg(kLogTrims));
    }
}

CBenchRegistrar reportError({QStringLiteral("ReportError, 2000 calls, 3 log trims (per call)"), 1,
                             CountLogTrims, ReportLines, 5, kLogLines});

}  // namespace

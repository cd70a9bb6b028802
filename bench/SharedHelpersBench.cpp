// Benchmarks of the shared helpers: the log, address escaping and the script
// string escaper.

#include <QFile>
#include <QRandomGenerator>

#include "Bench.h"
#include "app/ErrorLog.h"
#include "app/UrlEscape.h"
#include "platform/JsString.h"

namespace {

// One MiB of mixed text: ASCII, punctuation, accented and CJK letters, line ends.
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

// 2000 lines of 100 characters cross the 100000-byte trim threshold twice.
CBenchRegistrar reportError({QStringLiteral("ReportError, 2000 calls crossing the trim (per call)"),
                             1, [] { QFile::remove(ErrorLogPath()); },
                             [] {
                                 const QString line(100, QLatin1Char('x'));
                                 for (int i = 0; i < 2000; ++i) {
                                     ReportError(line);
                                 }
                             },
                             5, 2000});

}  // namespace

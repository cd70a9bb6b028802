#include "CorvaneTest.h"
#include "platform/JsString.h"

#include <QTest>

class JsStringTest : public QObject
{
    Q_OBJECT
private slots:
    void escapes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("\"abc\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("quotes") << QStringLiteral("a'b\"c") << QStringLiteral("\"a\\'b\\\"c\"");
        QTest::newRow("backslash") << QStringLiteral("C:\\new") << QStringLiteral("\"C:\\\\new\"");
        QTest::newRow("line ends") << QStringLiteral("a\r\nb") << QStringLiteral("\"a\\r\\nb\"");
        QTest::newRow("script end") << QStringLiteral("</script><!--")
                                    << QStringLiteral("\"\\u003c/script\\u003e\\u003c!--\"");
        QTest::newRow("separators")
            << QString(QChar(0x2028)) + QChar(0x2029) << QStringLiteral("\"\\u2028\\u2029\"");
        QTest::newRow("nul") << QString(QChar(0)) << QStringLiteral("\"\\u0000\"");
        QTest::newRow("pair kept") << QStringLiteral("😀") << QStringLiteral("\"😀\"");
        QTest::newRow("lone high")
            << QString(QChar(0xD83D)) + QLatin1Char('x') << QStringLiteral("\"\\ud83dx\"");
        QTest::newRow("lone low") << QString(QChar(0xDE00)) << QStringLiteral("\"\\ude00\"");
        QTest::newRow("high at end")
            << QStringLiteral("a") + QChar(0xD83D) << QStringLiteral("\"a\\ud83d\"");
    }
    void escapes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(JsStringLiteral(input), expected);
    }
};

CORVANE_TEST_CLASS(JsStringTest)
#include "JsStringTest.moc"

/*
 * Table-driven check of EscapeUrlText: letters of any script, digits and underscore pass through,
 * while blanks, slashes, punctuation and the percent sign become %XX escapes.
 */
#include <QTest>

#include "CorvaneTest.h"
#include "app/UrlEscape.h"

class UrlEscapeTest : public QObject
{
    Q_OBJECT
private slots:
    void escape_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << QStringLiteral("a b") << QStringLiteral("a%20b");
        QTest::newRow("slash") << QStringLiteral("x/y") << QStringLiteral("x%2Fy");
        QTest::newRow("accented letters and underscore")
            << QStringLiteral("Zürich_1") << QStringLiteral("Zürich_1");
        QTest::newRow("other script") << QStringLiteral("北京") << QStringLiteral("北京");
        QTest::newRow("punctuation") << QStringLiteral("a-b.c~") << QStringLiteral("a%2Db%2Ec%7E");
        // As the row names say, a character outside Latin-1 gives one escape of its low byte, and
        // a surrogate pair gives one such escape for each of its two UTF-16 units.
        QTest::newRow("low byte only") << QStringLiteral("€") << QStringLiteral("%AC");
        QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("surrogate pair units") << QStringLiteral("😀") << QStringLiteral("%3D%00");
    }
    void escape()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(EscapeUrlText(input), expected);
    }
};

CORVANE_TEST_CLASS(UrlEscapeTest)
#include "UrlEscapeTest.moc"

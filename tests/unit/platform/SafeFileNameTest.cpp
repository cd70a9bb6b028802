// SafeFileName and the one-component check that names from outside pass
// before they become part of a path.

#include "CorvaneTest.h"
#include "platform/SafeFileName.h"

#include <QTest>

class SafeFileNameTest : public QObject
{
    Q_OBJECT
private slots:
    void replacesEachUnsafeCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Corvane home.url"
                               << "Corvane home.url";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("each one") << "a:b/c\\d*e?f\"g<h>i|j"
                                  << "a b c d e f g h i j";
        QTest::newRow("all in a row") << ":/\\*?\"<>|"
                                      << "         ";
        // An address used as a title: "://" turns into three blanks.
        QTest::newRow("address as title") << "http://example.com/a?b=1"
                                          << "http   example.com a b=1";
        // With the slash replaced, ".." is only part of a longer name, not a parent reference.
        QTest::newRow("dots stay") << "../x"
                                   << ".. x";
        QTest::newRow("others stay") << "été & [1] #2 'q' ;"
                                     << "été & [1] #2 'q' ;";
    }
    void replacesEachUnsafeCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SafeFileName(text), expected);
        // One character is replaced by one, so the length never changes.
        QCOMPARE(SafeFileName(text).size(), text.size());
    }

    void singlePathComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("single");
        QTest::newRow("plain") << "Blue Sky" << true;
        QTest::newRow("with dots") << "a..b.htm" << true;
        QTest::newRow("hidden file") << ".profile" << true;
        QTest::newRow("empty") << "" << false;
        // "." and ".." refer to directories, not to a file name.
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("absolute") << "/etc" << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::newRow("backslash") << "a\\b" << false;
        // A colon is refused.
        QTest::newRow("drive") << "C:x" << false;
        // Control characters such as a line break or DEL are refused.
        QTest::newRow("line break") << "x\ny" << false;
        QTest::newRow("delete character") << "x\x7Fy" << false;
        QTest::newRow("accents") << QStringLiteral("\u00DCn\u00EFcode") << true;
        // The limit is 255 bytes in UTF-8, not 255 characters.
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('a')) << true;
        QTest::newRow("256 bytes") << QString(256, QLatin1Char('a')) << false;
        // "é" takes two bytes in UTF-8: 127 × 2 + 1 = 255 passes and 128 × 2 + 1 = 257 does not.
        QTest::newRow("255 bytes, two-byte letters") << QString(127, QChar(0xE9)) + "a" << true;
        QTest::newRow("257 bytes, two-byte letters") << QString(128, QChar(0xE9)) + "a" << false;
        // After SafeFileName a traversal is one harmless name.
        QTest::newRow("made safe") << SafeFileName("../../x") << true;
    }
    void singlePathComponent()
    {
        QFETCH(QString, name);
        QFETCH(bool, single);
        QCOMPARE(IsSinglePathComponent(name), single);
    }
};

CORVANE_TEST_CLASS(SafeFileNameTest)
#include "SafeFileNameTest.moc"

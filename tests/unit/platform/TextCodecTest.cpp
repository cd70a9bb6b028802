/*
 * Tests the text decoding and writing helpers. DecodeText picks UTF-16LE by its byte order mark,
 * UTF-8 with or without a mark, and otherwise a legacy code page, and reports which one it chose
 * through an out parameter. The code page can be given per call or set process-wide with
 * SetLegacyCodePage. The writers turn line ends into CR LF and write UTF-8, or UTF-16LE with a
 * mark, while ReadDecodedFile and ReadTextLines read files back through the same decoding. The
 * legacy setting is shared by all later calls, so cleanup resets it after every slot.
 */
#include "CorvaneTest.h"
#include "platform/FileUtil.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns a file's raw bytes, so the comparisons below check exactly what the writers put on disk.
QByteArray ReadBytes(const QString& path)
{
    return CorvaneTest::ReadTestFile(path);
}

}  // namespace

class TextCodecTest : public QObject
{
    Q_OBJECT
private slots:
    // An empty name restores the windows-1252 default, which legacyCodePageSetting expects at its
    // start.
    void cleanup() { SetLegacyCodePage(QString()); }

    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("encoding");
        const int utf8 = int(TextEncoding::Utf8);
        const int bom = int(TextEncoding::Utf8Bom);
        const int wide = int(TextEncoding::Utf16LE);
        const int legacy = int(TextEncoding::Legacy);
        QTest::newRow("utf16") << QByteArray("\xFF\xFE\x41\x00\x42\x00", 6) << QString()
                               << QStringLiteral("AB") << wide;
        // A mark alone decodes to empty text but is still reported as UTF-16LE.
        QTest::newRow("utf16 bom only") << QByteArray("\xFF\xFE") << QString() << QString() << wide;
        // Three bytes follow the mark: the odd last byte is dropped, leaving one code unit, "A".
        QTest::newRow("utf16 odd byte dropped")
            << QByteArray("\xFF\xFE\x41\x00\x42", 5) << QString() << QStringLiteral("A") << wide;
        // An unpaired high surrogate passes through as a code unit instead of being replaced.
        QTest::newRow("utf16 lone surrogate kept")
            << QByteArray("\xFF\xFE\x3D\xD8\x41\x00", 6) << QString()
            << QString(QChar(0xD83D)) + QLatin1Char('A') << wide;
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QString()
                                  << QStringLiteral("é") << bom;
        // Only the first mark is stripped; the second one stays in the text as a U+FEFF character.
        QTest::newRow("utf8 bom twice keeps the second")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QString()
            << QString(QChar(0xFEFF)) + QLatin1Char('x') << bom;
        QTest::newRow("utf8") << QByteArray("caf\xC3\xA9") << QString() << QStringLiteral("café")
                              << utf8;
        // NUL bytes neither end the text nor push the decoding to the legacy path.
        QTest::newRow("ascii with nul")
            << QByteArray("a\0b", 3) << QString() << QString::fromLatin1("a\0b", 3) << utf8;
        // Bytes that are not valid UTF-8 fall back to the legacy code page, here the default one.
        QTest::newRow("legacy default")
            << QByteArray("\x63\x61\x66\xE9") << QString() << QStringLiteral("café") << legacy;
        QTest::newRow("legacy gbk") << QByteArray("\xC4\xE3\xBA\xC3") << QStringLiteral("GBK")
                                    << QStringLiteral("你好") << legacy;
        // An unknown code page name falls back to the default, so the same bytes decode as in the
        // previous row.
        QTest::newRow("legacy unknown name")
            << QByteArray("\x63\x61\x66\xE9") << QStringLiteral("no-such-codepage")
            << QStringLiteral("café") << legacy;
        // A big-endian mark gets no special treatment, so its two bytes decode as legacy
        // characters.
        QTest::newRow("utf16 big endian is not special")
            << QByteArray("\xFE\xFF\x00\x41", 4) << QString()
            << QStringLiteral("þÿ") + QChar(0) + QLatin1Char('A') << legacy;
        QTest::newRow("empty") << QByteArray() << QString() << QString() << utf8;
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, codePage);
        QFETCH(QString, expected);
        QFETCH(int, encoding);
        // The out parameter starts at a value different from the expected one, so a decoder that
        // never writes it fails the comparison.
        TextEncoding detected =
            encoding == int(TextEncoding::Legacy) ? TextEncoding::Utf8 : TextEncoding::Legacy;
        QCOMPARE(DecodeText(bytes, codePage, &detected), expected);
        QCOMPARE(int(detected), encoding);
    }

    void gbkIsAvailable() { QVERIFY(QStringDecoder("GBK").isValid()); }

    void legacyCodePageSetting()
    {
        QCOMPARE(LegacyCodePage(), QStringLiteral("windows-1252"));
        SetLegacyCodePage(QStringLiteral("GBK"));
        QCOMPARE(LegacyCodePage(), QStringLiteral("GBK"));
        QCOMPARE(DecodeText(QByteArray("\xC4\xE3\xBA\xC3")), QStringLiteral("你好"));
        // An explicit code page wins over the process-wide one.
        QCOMPARE(DecodeText(QByteArray("\xE9"), QStringLiteral("windows-1252")),
                 QStringLiteral("é"));
        // Valid UTF-8 stays UTF-8 whatever the legacy code page.
        QCOMPARE(DecodeText(QByteArray("\xC3\xA9")), QStringLiteral("é"));
        // After an unknown name, LegacyCodePage reports windows-1252 rather than the rejected
        // name, and decoding follows that default.
        SetLegacyCodePage(QStringLiteral("no-such-codepage"));
        QCOMPARE(LegacyCodePage(), QStringLiteral("windows-1252"));
        QCOMPARE(DecodeText(QByteArray("\xE9")), QStringLiteral("é"));
    }

    void undecodableBytesStillDecode()
    {
        // Bytes that windows-1252 leaves undefined still give one character
        // each, so nothing of the file is silently dropped.
        const QByteArray bytes("\x81\x8D\x8F\x90\x9D\xFF", 6);
        QCOMPARE(DecodeText(bytes).size(), 6);
    }

    void crLf_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed") << QStringLiteral("a\nb\r\nc") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("leading lf") << QStringLiteral("\nx") << QStringLiteral("\r\nx");
        QTest::newRow("blank lines")
            << QStringLiteral("\n\n\r\n") << QStringLiteral("\r\n\r\n\r\n");
        // A lone CR is not treated as a line end, so no LF is added after it.
        QTest::newRow("lone cr kept") << QStringLiteral("a\rb") << QStringLiteral("a\rb");
        QTest::newRow("no line end") << QStringLiteral("abc") << QStringLiteral("abc");
    }
    void crLf()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(ToCrLf(input), expected);
        // A second pass over the output must change nothing, so existing CR LF pairs are never
        // doubled.
        QCOMPARE(ToCrLf(expected), expected);
    }

    void writers()
    {
        QTemporaryDir dir;
        const QString narrow = dir.filePath(QStringLiteral("a.txt"));
        const QString wide = dir.filePath(QStringLiteral("w.txt"));
        const QString text = QStringLiteral("a\nb\r\nc é 😀");
        // The narrow writer turns LF into CR LF and writes UTF-8 with no mark, so the last
        // character becomes four bytes.
        QVERIFY(WriteTextFile8(narrow, text));
        QCOMPARE(ReadBytes(narrow), QByteArray("a\r\nb\r\nc \xC3\xA9 \xF0\x9F\x98\x80"));
        // The wide writer adds the FF FE mark, converts the line end and writes two bytes per code
        // unit: "a\nb" becomes ten bytes.
        QVERIFY(WriteTextFileWide(wide, QStringLiteral("a\nb")));
        QCOMPARE(ReadBytes(wide), QByteArray("\xFF\xFE"
                                             "a\0\r\0\n\0b\0",
                                             10));
        // Code units go out as they are, a lone surrogate included.
        const QString lone = QString(QChar(0xDC00));
        QCOMPARE(DecodeText(EncodeTextWide(lone)), lone);

        QString read;
        // Reading decodes through the mark and keeps the CR LF that the writer added.
        QVERIFY(ReadDecodedFile(wide, &read));
        QCOMPARE(read, QStringLiteral("a\r\nb"));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        QString text = QStringLiteral("stale");
        // A failed read clears the output string instead of leaving its old contents.
        QVERIFY(!ReadDecodedFile(dir.filePath(QStringLiteral("none.txt")), &text));
        QCOMPARE(text, QString());
        QVERIFY(!ReadDecodedFile(dir.path(), &text));  // a folder is no file
        bool ok = true;
        // ok starts as true, so only an explicit failure report from ReadTextLines passes.
        QCOMPARE(ReadTextLines(dir.filePath(QStringLiteral("none.txt")), 0, &ok), QStringList());
        QVERIFY(!ok);
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        // The blocker is a plain file, so a path that uses it as a folder cannot be created, and
        // the blocker's contents must stay untouched.
        QVERIFY(WriteFileAtomically(blocker, "old"));
        // A path below a plain file cannot be written, even by root.
        QVERIFY(!WriteTextFile8(blocker + QStringLiteral("/sub/x.txt"), QStringLiteral("new")));
        QCOMPARE(ReadBytes(blocker), QByteArray("old"));
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("crlf and lf") << QByteArray("a\r\nb\nc") << 0 << QStringList{"a", "b", "c"};
        // A final line end adds no empty last line, but an empty line between two line ends is
        // kept.
        QTest::newRow("final line end")
            << QByteArray("a\r\n\r\nb\n") << 0 << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << 0 << QStringList();
        // A maxChars above zero splits each line into pieces of at most that many characters; zero
        // keeps lines whole.
        QTest::newRow("pieces") << QByteArray("abcdefg\r\nhi\r\n") << 3
                                << QStringList{"abc", "def", "g", "hi"};
        // A line exactly maxChars long stays one piece, with no empty remainder after it.
        QTest::newRow("exact piece")
            << QByteArray("abc\nabcdef") << 3 << QStringList{"abc", "abc", "def"};
        // Splitting works on decoded text, so a UTF-16LE file gives the same lines.
        QTest::newRow("wide") << QByteArray("\xFF\xFEx\0\r\0\n\0y\0", 10) << 0
                              << QStringList{"x", "y"};
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxChars);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("l.txt"));
        QVERIFY(WriteFileAtomically(path, bytes));
        bool ok = false;
        QCOMPARE(ReadTextLines(path, maxChars, &ok), expected);
        QVERIFY(ok);
    }

    void longLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        QVERIFY(WriteFileAtomically(path, QByteArray(1 << 20, 'x') + "\r\nend"));
        const QStringList whole = ReadTextLines(path);
        QCOMPARE(whole.size(), 2);
        QCOMPARE(whole[0].size(), 1 << 20);
        const QStringList pieces = ReadTextLines(path, 1000);
        // 1048576 / 1000 gives 1048 full pieces, then one piece of 576 characters, then the "end"
        // line: 1050 in all.
        QCOMPARE(pieces.size(), (1 << 20) / 1000 + 1 + 1);
        QCOMPARE(pieces.last(), QStringLiteral("end"));
    }
};

CORVANE_TEST_CLASS(TextCodecTest)
#include "TextCodecTest.moc"

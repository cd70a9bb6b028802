/*
 * Checks the INI reader and writer in CPrivateProfile, its IniFile section helper and
 * CProfileBatch against exact file bytes. Each case puts its input in a fresh file through
 * FileWith or NewPath and calls the engine. It then compares the bytes on disk, read with
 * ReadBytes, and the values the engine reads back. Because the engine keeps a copy per path, some
 * cases call Invalidate to prove the kept copy matches a fresh read, and others change the file
 * behind its back to prove it rereads. Failure cases change resource limits or permissions and
 * restore them before asserting, so later cases run normally.
 */
#include "CorvaneTest.h"
#include "Unprivileged.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened, including one never created, reads as an empty array.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes behind the engine's back, as another program would.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Encodes with the engine's own codec; utf16FileStaysUtf16 expects a file built from this output
// to begin with the FF FE mark.
QByteArray Utf16(const QString& text)
{
    return EncodeTextAs(text, TextEncoding::Utf16LE);
}

}  // namespace

class IniFileTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counter behind NewPath; it is bumped before use, giving f1.ini, f2.ini and so on inside
    // m_dir, which QTemporaryDir removes when the test object goes away.
    int m_nFile = 0;

    // A fresh file path for each case, so that no case sees another's cache.
    QString NewPath() { return m_dir.filePath(QStringLiteral("f%1.ini").arg(++m_nFile)); }

    // Puts the bytes on disk through WriteFileAtomically rather than the engine, so the engine
    // meets the file as untouched input with nothing cached.
    QString FileWith(const QByteArray& bytes)
    {
        const QString path = NewPath();
        WriteFileAtomically(path, bytes);
        return path;
    }

private slots:
    // Each row gives raw file bytes, a lookup in any mix of case, a length limit and the expected
    // string. "default", or "def" after a limit of 3, means the key was not found.
    void getString_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        // The limit GetString applies when none is given; longValueIsCut shows it keeps 4095
        // characters.
        const int all = CPrivateProfile::kDefaultLimit;
        const QByteArray settings("[settings]\r\nautosearchatselect=0\r\n");
        QTest::newRow("names ignore case") << settings << "Settings"
                                           << "AutoSearchATSelect" << all << "0";
        QTest::newRow("trimmed and unquoted") << QByteArray("[s]\r\nk=  \"a b\"  \r\n") << "s"
                                              << "k" << all << "a b";
        QTest::newRow("single quotes") << QByteArray("[s]\nk='x'\n") << "s"
                                       << "k" << all << "x";
        // Quotes are stripped only as a matching pair at both ends: a lone or mismatched quote
        // stays, and of two nested pairs only the outer one goes.
        QTest::newRow("lone quote kept") << QByteArray("[s]\nk=\"a\n") << "s"
                                         << "k" << all << "\"a";
        QTest::newRow("mixed quotes kept") << QByteArray("[s]\nk=\"a'\n") << "s"
                                           << "k" << all << "\"a'";
        QTest::newRow("only one pair dropped") << QByteArray("[s]\nk=\"\"a\"\"\n") << "s"
                                               << "k" << all << "\"a\"";
        QTest::newRow("blanks around names") << QByteArray("  [ s ]  \n  k  =  v  \n") << "s"
                                             << "k" << all << "v";
        QTest::newRow("value keeps later equals") << QByteArray("[s]\nk=a=b\n") << "s"
                                                  << "k" << all << "a=b";
        QTest::newRow("empty value is not missing") << QByteArray("[s]\nk=\n") << "s"
                                                    << "k" << all << "";
        // Both headers match "s" without regard to case, yet j exists only in the second one, so
        // getting the default proves the lookup stops at the first matching section.
        QTest::newRow("first section wins") << QByteArray("[s]\nk=1\n[S]\nk=2\nj=3\n") << "s"
                                            << "j" << all << "default";
        QTest::newRow("first key wins") << QByteArray("[s]\nk=1\nK=2\n") << "s"
                                        << "k" << all << "1";
        QTest::newRow("before any section ignored") << QByteArray("k=0\n[s]\n") << "s"
                                                    << "k" << all << "default";
        QTest::newRow("text after bracket ignored") << QByteArray("[s] junk\nk=v") << "s"
                                                    << "k" << all << "v";
        // A line opening with a bracket but never closing it is not a header, so k still belongs
        // to [s].
        QTest::newRow("unclosed bracket is no section") << QByteArray("[s]\n[broken\nk=v\n") << "s"
                                                        << "k" << all << "v";
        QTest::newRow("comments are no keys") << QByteArray("[s]\n;k=1\n#k=2\nk=3\n") << "s"
                                              << "k" << all << "3";
        QTest::newRow("missing section") << settings << "other"
                                         << "autosearchatselect" << all << "default";
        QTest::newRow("missing key") << settings << "settings"
                                     << "nothing" << all << "default";
        QTest::newRow("limit") << QByteArray("[s]\nk=abcdef\n") << "s"
                               << "k" << 3 << "abc";
        // A limit of zero yields an empty string, yet the key still counts as found, which the
        // HasKey check below relies on.
        QTest::newRow("limit zero") << QByteArray("[s]\nk=abcdef\n") << "s"
                                    << "k" << 0 << "";
        // The limit applies to the default as well: "default" cut to 3 characters gives "def".
        QTest::newRow("default limited too") << QByteArray("[s]\n") << "s"
                                             << "k" << 3 << "def";
        QTest::newRow("utf16") << Utf16(QStringLiteral("[Général]\r\nClé=日本語\r\n")) << "général"
                               << "CLÉ" << all << "日本語";
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\n") << "s"
                                  << "k" << all << "é";
        // Bytes that are not valid UTF-8 and carry no byte order mark are read through a legacy
        // single-byte code page, as the expected "café" shows.
        QTest::newRow("legacy code page") << QByteArray("[s]\r\nk=caf\xE9\r\n") << "s"
                                          << "k" << all << "café";
    }
    void getString()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        const QString path = FileWith(bytes);
        QCOMPARE(CPrivateProfile::GetString(path, section, key, QStringLiteral("default"), limit),
                 expected);
        // HasKey must agree with GetString: it is true exactly when the result is not the default,
        // so empty or zero-limited values still count as present.
        QCOMPARE(CPrivateProfile::HasKey(path, section, key),
                 expected != QStringLiteral("default") && expected != QStringLiteral("def"));
    }

    void longValueIsCut()
    {
        // The write stores all 5000 characters; only reads are cut, to 4095 by default, to 255
        // when asked, and not at all with INT_MAX.
        const QString value(5000, QLatin1Char('v'));
        const QString path = NewPath();
        QVERIFY(
            CPrivateProfile::WriteString(path, QStringLiteral("s"), QStringLiteral("k"), value));
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k")),
                 value.left(4095));
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k"),
                                            QString(), 255),
                 value.left(255));
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k"),
                                            QString(), INT_MAX),
                 value);
    }

    // GetInt trims and unquotes the value, reads an optionally signed decimal prefix, stops at the
    // first other character and clamps to the int range. It returns the default only when the
    // value is empty or the key is missing. "0x10" stops at x and gives 0, and "-" or letters give
    // 0, not 77.
    void getInt_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expected");
        QTest::newRow("units") << QByteArray("k=150px") << 150;
        QTest::newRow("negative") << QByteArray("k=-1") << -1;
        QTest::newRow("letters") << QByteArray("k=abc") << 0;
        QTest::newRow("empty") << QByteArray("k=") << 77;
        QTest::newRow("missing") << QByteArray("other=5") << 77;
        QTest::newRow("plus and blanks") << QByteArray("k=  +42 ") << 42;
        QTest::newRow("quoted") << QByteArray("k=\"12\"") << 12;
        QTest::newRow("sign only") << QByteArray("k=-") << 0;
        QTest::newRow("overflow") << QByteArray("k=99999999999999999999") << INT_MAX;
        QTest::newRow("underflow") << QByteArray("k=-99999999999999999999") << INT_MIN;
        QTest::newRow("int min") << QByteArray("k=-2147483648") << INT_MIN;
        QTest::newRow("hex is not read") << QByteArray("k=0x10") << 0;
    }
    void getInt()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, expected);
        const QString path = FileWith("[s]\r\n" + line + "\r\n");
        // The file holds lower-case names while the lookup uses upper case, so every row also
        // checks case-insensitive matching.
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("S"), QStringLiteral("K"), 77),
                 expected);
    }

    // Each row gives the file before, one WriteString call and the exact bytes expected after;
    // untouched lines must keep their own line ends.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("rewrites the line in place, other case")
            << QByteArray("[settings]\r\nautosearchatselect=0\r\nx=1\r\n") << "Settings"
            << "AutoSearchAtSelect"
            << "1" << QByteArray("[settings]\r\nAutoSearchAtSelect=1\r\nx=1\r\n");
        // Only the rewritten line is emitted with CR LF; the neighbouring LF lines are left as
        // they were.
        QTest::newRow("rewritten line gets CR LF") << QByteArray("[a]\nx=1\ny=2\n") << "a"
                                                   << "x"
                                                   << "5" << QByteArray("[a]\nx=5\r\ny=2\n");
        // The new key goes after the section's last non-blank line, comment included, so the blank
        // line separating [a] from [b] stays below it.
        QTest::newRow("new key after the last non-blank line")
            << QByteArray("[a]\r\nx=1\r\n;note\r\n\r\n[b]\r\ny=2\r\n") << "A"
            << "z"
            << "3" << QByteArray("[a]\r\nx=1\r\n;note\r\nz=3\r\n\r\n[b]\r\ny=2\r\n");
        QTest::newRow("new key in an empty section") << QByteArray("[a]\r\n[b]\r\n") << "a"
                                                     << "k"
                                                     << "v" << QByteArray("[a]\r\nk=v\r\n[b]\r\n");
        // The unterminated last line is closed with CR LF before the new line is added, so the two
        // never merge into "x=1y=2".
        QTest::newRow("new key after a last line without line end")
            << QByteArray("[a]\nx=1") << "a"
            << "y"
            << "2" << QByteArray("[a]\nx=1\r\ny=2\r\n");
        QTest::newRow("new section at the end") << QByteArray("[a]\nx=1") << "b"
                                                << "k"
                                                << "v" << QByteArray("[a]\nx=1\r\n[b]\r\nk=v\r\n");
        QTest::newRow("value kept as given, read trimmed")
            << QByteArray() << "s"
            << "k"
            << " v " << QByteArray("[s]\r\nk= v \r\n");
        // With two [s] sections only the first is written to, even though k already exists in the
        // second.
        QTest::newRow("duplicate section: the first one is written")
            << QByteArray("[s]\r\na=1\r\n[s]\r\nk=2\r\n") << "s"
            << "k"
            << "3" << QByteArray("[s]\r\na=1\r\nk=3\r\n[s]\r\nk=2\r\n");
        QTest::newRow("utf8 bom kept") << QByteArray("\xEF\xBB\xBF[s]\r\n") << "s"
                                       << "k"
                                       << "é" << QByteArray("\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\n");
        // A file read through the legacy code page is written back whole as UTF-8, so the
        // untouched n line changes bytes too.
        QTest::newRow("legacy file becomes utf8")
            << QByteArray("[s]\r\nn=caf\xE9\r\n") << "s"
            << "k"
            << "é" << QByteArray("[s]\r\nn=caf\xC3\xA9\r\nk=\xC3\xA9\r\n");
        // A UTF-16 file keeps its encoding, and the replaced value keeps its place before z.
        QTest::newRow("utf16 stays utf16")
            << Utf16(QStringLiteral("[s]\r\nk=0\r\nz=日\r\n")) << "s"
            << "k"
            << "日本" << Utf16(QStringLiteral("[s]\r\nk=日本\r\nz=日\r\n"));
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = FileWith(before);
        QVERIFY(CPrivateProfile::WriteString(path, section, key, value));
        QCOMPARE(ReadBytes(path), after);
        QCOMPARE(CPrivateProfile::GetString(path, section, key), value.trimmed());
        // What the engine caches is what a fresh read of the file gives.
        CPrivateProfile::Invalidate(path);
        QCOMPARE(CPrivateProfile::GetString(path, section, key), value.trimmed());
        // Exactly one key of that name remains, so the write replaced the line rather than adding
        // a second one.
        QCOMPARE(CPrivateProfile::Keys(path, section).filter(key, Qt::CaseInsensitive).size(), 1);
    }

    void newFileIsUtf8()
    {
        const QString path = NewPath();
        QVERIFY(CPrivateProfile::WriteString(path, QStringLiteral("Général"), QStringLiteral("k"),
                                             QStringLiteral("日本")));
        // A new file is UTF-8 with no byte order mark, since toUtf8 adds none, and uses CR LF line
        // ends.
        QCOMPARE(ReadBytes(path), QStringLiteral("[Général]\r\nk=日本\r\n").toUtf8());
    }

    // Each row holds a section, key or value the format could not read back as written: an empty
    // or blank name, an equals sign or line break in a key, a line break in a value, a closing
    // bracket in a section, or a key that would parse as a header or comment.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty key") << "s"
                                   << ""
                                   << "v";
        QTest::newRow("blank key") << "s"
                                   << "  "
                                   << "v";
        QTest::newRow("equals in key") << "s"
                                       << "a=b"
                                       << "v";
        QTest::newRow("LF in key") << "s"
                                   << "a\nb"
                                   << "v";
        QTest::newRow("CR in value") << "s"
                                     << "k"
                                     << "a\rb";
        QTest::newRow("LF in value") << "s"
                                     << "k"
                                     << "a\nb";
        QTest::newRow("empty section") << ""
                                       << "k"
                                       << "v";
        QTest::newRow("bracket in section") << "a]b"
                                            << "k"
                                            << "v";
        QTest::newRow("LF in section") << "a\nb"
                                       << "k"
                                       << "v";
        QTest::newRow("key looks like a section") << "s"
                                                  << "[x]"
                                                  << "v";
        QTest::newRow("key looks like a comment") << "s"
                                                  << ";x"
                                                  << "v";
    }
    void refusedWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[s]\nk=old");
        const QString path = FileWith(before);
        // A refused write must return false, leave the bytes alone and leave the engine's copy
        // unchanged, so the old value is still read.
        QVERIFY(!CPrivateProfile::WriteString(path, section, key, value));
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k")),
                 QStringLiteral("old"));
    }

    // Works on a copy so the stored fixture stays as it is. Each later expectation is built by
    // patching the original bytes, which proves every other line survives each write byte for
    // byte.
    void fixtureKeepsEveryOtherLine()
    {
        const QByteArray original = ReadBytes(CorvaneTest::FixturePath("ini/barstate.ini"));
        QVERIFY(!original.isEmpty());
        const QString path = FileWith(original);
        const QString settings = QStringLiteral("Settings");

        // Sections and keys come back in file order; Home is absent because its line in Settings
        // is commented out, as the replace further down shows.
        QCOMPARE(CPrivateProfile::Sections(path),
                 (QStringList{"BarState-Bar0", "BarState-Summary", "Settings", "Unknown Section"}));
        QCOMPARE(CPrivateProfile::Keys(path, settings),
                 (QStringList{"HomePage", "AutoSearchAtSelect", "Indented"}));
        QCOMPARE(CPrivateProfile::GetString(path, settings, QStringLiteral("indented")),
                 QStringLiteral("quoted value"));
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("barstate-summary"),
                                         QStringLiteral("screencx"), 0),
                 1920);
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("Unknown Section"),
                                         QStringLiteral("LastLine"), 0),
                 1);
        QVERIFY(!CPrivateProfile::HasKey(path, settings, QStringLiteral("Home")));

        QVERIFY(CPrivateProfile::WriteString(path, settings, QStringLiteral("autosearchatselect"),
                                             QStringLiteral("1")));
        QByteArray expected = original;
        // The rewritten line takes the key's spelling as passed and a CR LF end, while the fixture
        // line ended in LF.
        expected.replace("AutoSearchAtSelect=0\n", "autosearchatselect=1\r\n");
        QCOMPARE(ReadBytes(path), expected);

        QVERIFY(CPrivateProfile::WriteString(path, settings, QStringLiteral("NewKey"),
                                             QStringLiteral("x")));
        // NewKey lands after the commented line, which is the last non-blank line of Settings.
        expected.replace("; Home=not a key\r\n", "; Home=not a key\r\nNewKey=x\r\n");
        QCOMPARE(ReadBytes(path), expected);

        QVERIFY(CPrivateProfile::WriteString(path, QStringLiteral("Unknown Section"),
                                             QStringLiteral("Added"), QStringLiteral("2")));
        // Unknown Section is last and its final line has no line end, so CR LF is added to close
        // it before the new line.
        expected += "\r\nAdded=2\r\n";
        QCOMPARE(ReadBytes(path), expected);
    }

    void deleteAndEnumerate()
    {
        // The input has a key before any section, a key repeated in other case and a section
        // repeated in other case, so enumeration shows which copies count.
        const QByteArray before(
            "top=1\r\n[a]\r\nx=1\r\ny=2\r\nX=3\r\n[b]\r\nz=1\r\n[A]\r\nw=1\r\n");
        const QString path = FileWith(before);
        // top is in no section and the second header A is not listed; the repeated X is likewise
        // left out of the keys.
        QCOMPARE(CPrivateProfile::Sections(path), (QStringList{"a", "b"}));
        QCOMPARE(CPrivateProfile::Keys(path, QStringLiteral("A")), (QStringList{"x", "y"}));
        QCOMPARE(CPrivateProfile::Keys(path, QStringLiteral("none")), QStringList());

        // A missing key or section: nothing to do, nothing written.
        QVERIFY(CPrivateProfile::DeleteKey(path, QStringLiteral("a"), QStringLiteral("none")));
        QVERIFY(CPrivateProfile::DeleteSection(path, QStringLiteral("none")));
        QCOMPARE(ReadBytes(path), before);

        // Deleting X removes both x=1 and X=3 from [a], while the later [A] section keeps w.
        QVERIFY(CPrivateProfile::DeleteKey(path, QStringLiteral("a"), QStringLiteral("X")));
        QCOMPARE(ReadBytes(path),
                 QByteArray("top=1\r\n[a]\r\ny=2\r\n[b]\r\nz=1\r\n[A]\r\nw=1\r\n"));
        // DeleteSection drops both sections named a in either case, each with its lines, and keeps
        // the sectionless top line.
        QVERIFY(CPrivateProfile::DeleteSection(path, QStringLiteral("A")));
        QCOMPARE(ReadBytes(path), QByteArray("top=1\r\n[b]\r\nz=1\r\n"));
        QVERIFY(CPrivateProfile::CreateSection(path, QStringLiteral("c")));
        // Creating a section that already exists under another case writes nothing.
        QVERIFY(CPrivateProfile::CreateSection(path, QStringLiteral("C")));
        QCOMPARE(ReadBytes(path), QByteArray("top=1\r\n[b]\r\nz=1\r\n[c]\r\n"));
        QCOMPARE(CPrivateProfile::Sections(path), (QStringList{"b", "c"}));

        const QString missing = NewPath();
        // On a path with no file, deleting reports success without creating the file.
        QVERIFY(CPrivateProfile::DeleteKey(missing, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!QFile::exists(missing));
        QCOMPARE(CPrivateProfile::Sections(missing), QStringList());
    }

    void helperObject()
    {
        const QString path = NewPath();
        // IniFile binds a path and a current section, General until SetSection changes it.
        IniFile ini(path);
        QCOMPARE(ini.Path(), path);
        QCOMPARE(ini.Section(), QStringLiteral("General"));
        QVERIFY(ini.PutString(QStringLiteral("SUUrl"), QStringLiteral("a\r\nb")));
        QVERIFY(ini.PutInt(QStringLiteral("Count"), -12));
        // PutString stores CR and LF as backslash-r and backslash-n so the value stays on one
        // line, and GetString turns them back.
        QCOMPARE(ReadBytes(path), QByteArray("[General]\r\nSUUrl=a\\r\\nb\r\nCount=-12\r\n"));
        QCOMPARE(ini.GetString(QStringLiteral("suurl")), QStringLiteral("a\r\nb"));
        QCOMPARE(ini.GetInt(QStringLiteral("count"), 0), -12);

        // The backslash is not escaped: a stored path with "\n" in it comes
        // back with a line feed. Stored files rely on this format.
        QVERIFY(ini.PutString(QStringLiteral("Path"), QStringLiteral("C:\\new")));
        QCOMPARE(ini.GetString(QStringLiteral("Path")), QStringLiteral("C:\new"));
        // A backslash followed by x or by nothing is kept as it is.
        QVERIFY(ini.PutString(QStringLiteral("Other"), QStringLiteral("a\\x\\")));
        QCOMPARE(ini.GetString(QStringLiteral("Other")), QStringLiteral("a\\x\\"));
        // A default is returned as given.
        QCOMPARE(ini.GetString(QStringLiteral("missing"), QStringLiteral("C:\\new")),
                 QStringLiteral("C:\\new"));

        // After SetSection the same key name refers to Job. The General entry keeps its escaped
        // text, which CPrivateProfile::GetString returns with the backslashes.
        ini.SetSection(QStringLiteral("Job"));
        QVERIFY(ini.PutString(QStringLiteral("SUUrl"), QStringLiteral("other")));
        QCOMPARE(ini.GetString(QStringLiteral("SUUrl")), QStringLiteral("other"));
        QCOMPARE(
            CPrivateProfile::GetString(path, QStringLiteral("General"), QStringLiteral("SUUrl")),
            QStringLiteral("a\\r\\nb"));
    }

    void utf16FileStaysUtf16()
    {
        // The file opens with a comment before any section, and General is followed by a blank
        // line and another section.
        const QString text = QStringLiteral("; 日本\r\n[General]\r\nName=é\r\n\r\n[Other]\r\nk=v");
        const QString path = FileWith(Utf16(text));
        IniFile ini(path);
        QCOMPARE(ini.GetString(QStringLiteral("name")), QStringLiteral("é"));
        // The LF is stored escaped and the new line goes after Name, ahead of the blank line.
        QVERIFY(ini.PutString(QStringLiteral("Line"), QStringLiteral("x\ny")));
        const QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QCOMPARE(bytes, Utf16(QStringLiteral(
                            "; 日本\r\n[General]\r\nName=é\r\nLine=x\\ny\r\n\r\n[Other]\r\nk=v")));
    }

    void failedWriteKeepsOldFile()
    {
        // The file size limit stops writes for root too.
        const QByteArray before("[s]\r\nk=old\r\n");
        const QString path = FileWith(before);
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k")),
                 QStringLiteral("old"));
        // The soft file-size limit drops to 4096 bytes so the 8000-character write fails. SIGXFSZ
        // is ignored so the failing write returns an error instead of ending the process.
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = CPrivateProfile::WriteString(path, QStringLiteral("s"),
                                                          QStringLiteral("k"), QString(8000, 'x'));
        // Restored before any assertion, since a failing QVERIFY returns early and would leave the
        // limit and handler in force for later cases.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!written);
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k")),
                 QStringLiteral("old"));

        // A file below a plain file cannot be created.
        const QString blocked = FileWith("x") + QStringLiteral("/sub/f.ini");
        QVERIFY(!CPrivateProfile::WriteString(blocked, QStringLiteral("s"), QStringLiteral("k"),
                                              QStringLiteral("v")));
        // A failed write leaves nothing claimed for the path.
        QVERIFY(!CPrivateProfile::HasKey(blocked, QStringLiteral("s"), QStringLiteral("k")));
    }

    void readOnlyFolder()
    {
        // Permission bits do not stop root, so this case depends on an unprivileged run.
        CORVANE_RUN_UNPRIVILEGED();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ro.ini"));
        const QByteArray before("[s]\r\nk=old\r\n");
        QVERIFY(WriteFileAtomically(path, before));
        // The owner may list and enter the folder but not write to it; the file's own permissions
        // are left unchanged.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const bool written = CPrivateProfile::WriteString(
            path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
        // Write permission comes back before asserting so the temporary folder can still be
        // removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("k")),
                 QStringLiteral("old"));
    }

    void unreadableFileIsNotReplaced()
    {
        CORVANE_RUN_UNPRIVILEGED();
        const QByteArray before("[s]\r\nk=old\r\n");
        const QString path = FileWith(before);
        // Write-only: the engine cannot read the current content and must refuse rather than write
        // a file holding only the new key.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        const bool written = CPrivateProfile::WriteString(path, QStringLiteral("s"),
                                                          QStringLiteral("j"), QStringLiteral("v"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!written);
        QCOMPARE(ReadBytes(path), before);
    }

    // A CProfileBatch holds back disk writes for its path until the outermost batch ends or Commit
    // is called; reads in the meantime see the pending state.
    void batchWritesOnce()
    {
        const QByteArray before("[s]\r\nk=0\r\n");
        const QString path = FileWith(before);
        {
            CProfileBatch batch(path);
            for (int i = 0; i < 20; ++i) {
                QVERIFY(CPrivateProfile::WriteString(
                    path, QStringLiteral("s"), QStringLiteral("k%1").arg(i), QString::number(i)));
            }
            QVERIFY(CPrivateProfile::WriteString(path, QStringLiteral("s"), QStringLiteral("k"),
                                                 QStringLiteral("1")));
            // Reads see the batch; the disk does not yet.
            QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("k19"), -1),
                     19);
            QCOMPARE(ReadBytes(path), before);
            {
                // A nested batch on the same path does not write when it ends; only the outer one
                // does.
                CProfileBatch inner(path);
                QVERIFY(
                    CPrivateProfile::DeleteKey(path, QStringLiteral("s"), QStringLiteral("k0")));
            }
            QCOMPARE(ReadBytes(path), before);
        }
        CPrivateProfile::Invalidate(path);
        // k plus k0 to k19 make 21 keys; deleting k0 leaves 20.
        QCOMPARE(CPrivateProfile::Keys(path, QStringLiteral("s")).size(), 20);
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("k"), -1), 1);
        QVERIFY(!CPrivateProfile::HasKey(path, QStringLiteral("s"), QStringLiteral("k0")));

        // This batch lives to the end of the case: Commit writes what is pending, and the batch
        // stays open for later writes.
        CProfileBatch batch(path);
        QVERIFY(batch.Commit());  // nothing to write
        QVERIFY(CPrivateProfile::WriteString(path, QStringLiteral("s"), QStringLiteral("late"),
                                             QStringLiteral("1")));
        QVERIFY(!ReadBytes(path).contains("late="));
        // A second Commit writes the late key while the batch is still alive.
        QVERIFY(batch.Commit());
        QVERIFY(ReadBytes(path).contains("late=1\r\n"));
    }

    void failedBatchCommit()
    {
        // A path below a plain file can never be created, so only the commit can fail.
        const QString blocked = FileWith("x") + QStringLiteral("/f.ini");
        CProfileBatch batch(blocked);
        // Inside the batch the write is only held, so it succeeds and is visible to reads.
        QVERIFY(CPrivateProfile::WriteString(blocked, QStringLiteral("s"), QStringLiteral("k"),
                                             QStringLiteral("v")));
        QVERIFY(CPrivateProfile::HasKey(blocked, QStringLiteral("s"), QStringLiteral("k")));
        QVERIFY(!batch.Commit());
        // The cached copy no longer claims the value.
        QVERIFY(!CPrivateProfile::HasKey(blocked, QStringLiteral("s"), QStringLiteral("k")));
    }

    void rereadsAfterExternalChange()
    {
        const QString path = FileWith("[s]\r\nk=1\r\n");
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("k"), 0), 1);
        // WriteBytes goes around the engine; here the size change alone shows the file differs.
        WriteBytes(path, "[s]\r\nk=22\r\n");
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("k"), 0), 22);

        // Same size, rewritten in place: the modification time tells.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QDateTime stamp = file.fileTime(QFileDevice::FileModificationTime);
        // Offset 7 is just after "k=" in "[s]\r\nk=22\r\n", so "33" replaces "22" and the size
        // stays 11 bytes.
        QVERIFY(file.seek(7));
        QCOMPARE(file.write("33"), qint64(2));
        file.flush();
        // Pushing the time five seconds on makes it differ from the kept stamp even when the write
        // lands in the same clock tick.
        QVERIFY(file.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("k"), 0), 33);

        // A write applies to what is on disk now, not to an older copy.
        WriteBytes(path, "[s]\r\nk=33\r\next=1\r\n");
        QVERIFY(CPrivateProfile::WriteString(path, QStringLiteral("s"), QStringLiteral("k"),
                                             QStringLiteral("4")));
        QCOMPARE(ReadBytes(path), QByteArray("[s]\r\nk=4\r\next=1\r\n"));

        QVERIFY(QFile::remove(path));
        // Once the file is gone, the key must not be reported from any kept copy.
        QVERIFY(!CPrivateProfile::HasKey(path, QStringLiteral("s"), QStringLiteral("k")));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("junk");
        // A fixed 512-byte sequence; since 37 is odd it runs through every byte value, nul
        // included.
        QByteArray binary;
        for (int i = 0; i < 512; ++i) {
            binary += char((i * 37 + 11) & 0xFF);
        }
        QTest::newRow("binary with nul") << binary;
        // The explicit length keeps the embedded nul bytes, which a plain C string would stop at.
        QTest::newRow("nul bytes") << QByteArray("k\0=\0v\0\r\n[\0]\r\n", 12);
        QTest::newRow("unclosed bracket") << QByteArray("[never closed\r\n[[[\r\n]]]=x\r\n");
        QTest::newRow("no equals") << QByteArray("just words\r\n   \r\n");
        QTest::newRow("megabyte line") << QByteArray(1 << 20, 'x') + "=" + QByteArray(50, 'y');
        QTest::newRow("megabyte bracket") << "[" + QByteArray(1 << 20, 'x');
        QTest::newRow("lone CRs") << QByteArray("\r\r\r[s\r]\rk=v\r");
    }
    void badInput()
    {
        QFETCH(QByteArray, junk);
        // The junk sits between two well-formed sections, so reads on both sides show the parser
        // recovers after it.
        const QByteArray before = "[s]\r\na=1\r\n" + junk + "\r\n[t]\r\nb=2\r\n";
        const QString path = FileWith(before);
        // Lines are split on LF only, so lone CRs stay inside a line. The text is compared decoded
        // rather than as bytes because a file read through the legacy code page is rewritten as
        // UTF-8.
        const QStringList linesBefore = DecodeText(before).split(QLatin1Char('\n'));
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("a"), 0), 1);
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("t"), QStringLiteral("b"), 0), 2);
        // Results are discarded; these calls only have to get through the junk.
        CPrivateProfile::Keys(path, QStringLiteral("s"));
        CPrivateProfile::Sections(path);
        QVERIFY(CPrivateProfile::WriteString(path, QStringLiteral("t"), QStringLiteral("b"),
                                             QStringLiteral("3")));
        // Every line but the written one comes back as it was read.
        QStringList linesAfter = DecodeText(ReadBytes(path)).split(QLatin1Char('\n'));
        QCOMPARE(linesAfter.size(), linesBefore.size());
        for (int i = 0; i < linesBefore.size(); ++i) {
            // Only the rewritten b line may differ; every other line, junk included, must come
            // back unchanged and in the same place.
            if (linesBefore[i] != QStringLiteral("b=2\r")) {
                QCOMPARE(linesAfter[i], linesBefore[i]);
            }
        }
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("t"), QStringLiteral("b"), 0), 3);
        QCOMPARE(CPrivateProfile::GetInt(path, QStringLiteral("s"), QStringLiteral("a"), 0), 1);
    }

    void concurrentWriters()
    {
        const QString path = NewPath();
        // Four threads each write ten keys of their own while reading another. Each update to the
        // one path must build on the last, so a lost update shows as fewer than 40 keys after a
        // fresh read.
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([path, t] {
                for (int i = 0; i < 10; ++i) {
                    CPrivateProfile::WriteString(path, QStringLiteral("s"),
                                                 QStringLiteral("t%1k%2").arg(t).arg(i),
                                                 QString::number(i));
                    CPrivateProfile::GetString(path, QStringLiteral("s"), QStringLiteral("t0k0"));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        CPrivateProfile::Invalidate(path);
        QCOMPARE(CPrivateProfile::Keys(path, QStringLiteral("s")).size(), 40);
    }

    void manyValuesAreFast()
    {
        // A settings file of 300 lines, 150 values read: the start-up path.
        QByteArray bytes("[Settings]\r\n");
        for (int i = 0; i < 299; ++i) {
            bytes +=
                "SettingNumber" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
        }
        const QString path = FileWith(bytes);
        QElapsedTimer timer;
        timer.start();
        // The timed part starts with Invalidate so the first GetInt has to read and parse the
        // file.
        CPrivateProfile::Invalidate(path);
        qint64 sum = 0;
        // The even numbers 0 to 298 give 150 keys, all present since the file holds 0 to 298.
        for (int i = 0; i < 300; i += 2) {
            sum += CPrivateProfile::GetInt(path, QStringLiteral("settings"),
                                           QStringLiteral("settingnumber%1").arg(i), 0);
        }
        const qint64 elapsed = timer.nsecsElapsed();
        // Each value is 7 times its number, and the even numbers 0 to 298 sum to 298 × 150 / 2 =
        // 22350, so the total is 156450.
        QCOMPARE(sum, qint64(7) * (298 * 150 / 2));
        // Generous, so that a loaded machine does not fail it; the benchmark
        // holds the real target.
        QVERIFY2(elapsed < 50'000'000, qPrintable(QString::number(elapsed / 1000) + " us"));
    }
};

CORVANE_TEST_CLASS(IniFileTest)
#include "IniFileTest.moc"

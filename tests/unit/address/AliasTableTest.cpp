// The alias table and alias.ini, the site-name table and sitename.ini, the
// alias suggestion and the conversion of the old alias.txt.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "address/AliasTable.h"
#include "address/SiteNames.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

namespace {

// Writes exact bytes with no line-ending or encoding change, so tests can feed files in any form;
// true only when the whole array was written.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns "<missing>" when the file cannot be opened, so a missing file never compares equal to
// empty content.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An alias file as a user might leave it: CR LF endings, a tab and blanks between alias and text,
// a line with no alias, a blank line, and an alias that differs from the first only in case.
const QByteArray kAliasFile =
    "gm http://mail.example.com/\r\nnews\t  http://news.example.com/\r\njustaword\r\n   "
    "\r\nGM http://other.example/\r\n";
// What SaveAliases writes back for kAliasFile: one blank between alias and text, the alias-less
// line kept with a leading blank, the blank line dropped, CR LF throughout.
const QByteArray kAliasSaved =
    "gm http://mail.example.com/\r\nnews http://news.example.com/\r\n justaword\r\nGM "
    "http://other.example/\r\n";

}  // namespace

class AliasTableTest : public QObject
{
    Q_OBJECT
private slots:
    // Makes an empty data folder and turns on UseAssignedSiteName, without which SiteNameFor gives
    // nothing; cleanup() turns it on again because a siteNameFor row switches it off, and resets
    // the legacy code page.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        SetDataFolderOverride(m_dir->path() + QStringLiteral("/data"));
        QDir().mkpath(m_dir->path() + QStringLiteral("/data"));
        AppSettings().SetInt(QStringLiteral("UseAssignedSiteName"), 1);
    }
    void cleanup()
    {
        SetDataFolderOverride(QString());
        AppSettings().SetInt(QStringLiteral("UseAssignedSiteName"), 1);
        SetLegacyCodePage(QString());
    }

    // Lookup ignores case and matches the whole typed text against an alias only, never against
    // the text after it; no match gives an empty string.
    void aliasFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other case") << "GM"
                                    << "http://mail.example.com/";
        QTest::newRow("tab separated") << "NEWS"
                                       << "http://news.example.com/";
        QTest::newRow("only the start") << "gm x"
                                        << "";
        QTest::newRow("no alias on the line") << "justaword"
                                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("the line's text") << "http://mail.example.com/"
                                         << "";
    }
    void aliasFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        CAliasTable table;
        QVERIFY(WriteBytes(table.FilePath(), kAliasFile));
        // LoadAliases returns 0 on success and -1 for a missing or unreadable file. Of the five
        // lines the blank one is dropped, leaving four rows, and "justaword" becomes a row with an
        // empty alias and the word as its text.
        QCOMPARE(table.LoadAliases(), 0);
        QCOMPARE(table.Aliases().size(), 4);
        QCOMPARE(table.Aliases().at(2), (CAliasURL{QString(), QStringLiteral("justaword")}));
        QCOMPARE(table.LookupAlias(typed), expected);
    }

    void aliasFileRoundTrip()
    {
        CAliasTable table;
        QVERIFY(WriteBytes(table.FilePath(), kAliasFile));
        QCOMPARE(table.LoadAliases(), 0);
        const QList<CAliasURL> loaded = table.Aliases();
        QCOMPARE(table.SaveAliases(), 0);
        // Saving normalizes the file to kAliasSaved, and loading that again gives identical rows,
        // so the format is stable after one round trip.
        QCOMPARE(ReadBytes(table.FilePath()), kAliasSaved);
        QCOMPARE(table.LoadAliases(), 0);
        QCOMPARE(table.Aliases(), loaded);
        // The first in file order wins between aliases that differ in case.
        QCOMPARE(table.LookupAlias(QStringLiteral("gM")),
                 QStringLiteral("http://mail.example.com/"));
    }

    void aliasFileLongAndLegacyText()
    {
        CAliasTable table;
        // 3019 characters: long lines must survive load and save uncut.
        const QString longText = QStringLiteral("http://example.com/") + QString(3000, u'x');
        // "é" in windows-1252 is the single byte E9: not UTF-8.
        QVERIFY(WriteBytes(table.FilePath(),
                           "long " + longText.toLatin1() + "\r\ncafe http://caf\xe9.example/\n"));
        QCOMPARE(table.LoadAliases(), 0);
        QCOMPARE(table.LookupAlias(QStringLiteral("long")), longText);
        // Saving writes UTF-8, so the é read from the legacy byte comes back as the two bytes C3
        // A9.
        QCOMPARE(table.LookupAlias(QStringLiteral("cafe")), QStringLiteral("http://café.example/"));
        QCOMPARE(table.SaveAliases(), 0);
        const QByteArray saved = ReadBytes(table.FilePath());
        QVERIFY(saved.contains("cafe http://caf\xc3\xa9.example/\r\n"));
        QVERIFY(saved.contains(QByteArray(longText.toLatin1() + "\r\n")));
    }

    void aliasFileMissingOrUnreadable()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        CAliasTable missing;
        // A missing file gives -1 and an empty table without any prompt.
        QCOMPARE(missing.LoadAliases(), -1);
        QVERIFY(missing.Aliases().isEmpty());
        QVERIFY(prompter.Asked().isEmpty());

        // A file that cannot be read (here: a folder in its place) is never
        // replaced with the empty table: silently at exit, with the save
        // message from a dialog.
        CAliasTable unreadable;
        QVERIFY(QDir().mkpath(unreadable.FilePath()));
        unreadable.SetAliases({{QStringLiteral("a"), QStringLiteral("b")}});
        QCOMPARE(unreadable.LoadAliases(), -1);
        QCOMPARE(unreadable.SaveAliasesAtExit(), 0);
        QVERIFY(prompter.Asked().isEmpty());
        QVERIFY(QFileInfo(unreadable.FilePath()).isDir());
        QCOMPARE(unreadable.SaveAliases(), -1);
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Can't save alias file!")});
    }

    void aliasSaveFailure()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        // The folder of the file cannot be made: a file stands in its way.
        QVERIFY(WriteBytes(m_dir->path() + QStringLiteral("/blocker"), "x"));
        // The constructor accepts an explicit file path in place of the default one.
        CAliasTable table(m_dir->path() + QStringLiteral("/blocker/alias.ini"));
        table.SetAliases({{QStringLiteral("a"), QStringLiteral("b")}});
        QCOMPARE(table.SaveAliases(), -1);
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Can't save alias file!")});
        // A failed save keeps the rows in memory.
        QCOMPARE(table.Aliases().size(), 1);
    }

    // Site-name lines are "name;fragment". Rows check that the fragment with a path wins over the
    // bare domain whatever the line order, that hosts compare ignoring case and blanks after ';',
    // that a folder path matches a file: URL with %20, and that an empty fragment or a line
    // without ';' never matches.
    void siteNameFor_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QByteArray both = "Docs;example.com/docs\r\nExample; Example.COM\r\n";
        const QByteArray reversed = "Example; Example.COM\r\nDocs;example.com/docs\r\n";
        QTest::newRow("folder first") << both << "http://www.example.com/docs/a.html"
                                      << "Docs";
        QTest::newRow("domain first") << reversed << "http://www.example.com/docs/a.html"
                                      << "Docs";
        QTest::newRow("domain") << both << "HTTP://EXAMPLE.COM/"
                                << "Example";
        QTest::newRow("domain, reversed") << reversed << "http://example.com/other/"
                                          << "Example";
        QTest::newRow("no match") << both << "http://other.org/"
                                  << "";
        QTest::newRow("local folder")
            << QByteArray("Mine;/home/u/My Files\n") << "file:///home/u/My%20Files/a.htm"
            << "Mine";
        QTest::newRow("empty fragment never matches")
            << QByteArray("Empty;\r\nLine\r\n") << "http://x.example/"
            << "";
        QTest::newRow("line without ;") << QByteArray("  X.Example  \r\n") << "http://x.example/"
                                        << "";
    }
    void siteNameFor()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        CSiteNameTable table;
        QVERIFY(WriteBytes(table.FilePath(), file));
        QVERIFY(table.LoadSiteNames());
        QCOMPARE(table.SiteNameFor(url), expected);
        // With UseAssignedSiteName at 0 the same lookup gives an empty string.
        AppSettings().SetInt(QStringLiteral("UseAssignedSiteName"), 0);
        QCOMPARE(table.SiteNameFor(url), QString());
    }

    void siteNameFileRoundTrip()
    {
        CSiteNameTable table;
        QVERIFY(WriteBytes(table.FilePath(),
                           "  Docs;  Example.com/Docs  \n\nnoname\r\nCaf\xe9;caf\xe9.example\r\n"));
        QVERIFY(table.LoadSiteNames());
        const QList<CSiteName> expected{
            {QStringLiteral("example.com/docs"), QStringLiteral("Docs")},
            {QStringLiteral("noname"), QString()},
            {QStringLiteral("café.example"), QStringLiteral("Café")}};
        QCOMPARE(table.SiteNames(), expected);
        QVERIFY(table.SaveSiteNames());
        // Saved form: "name;fragment" in UTF-8 with CR LF, a nameless row written as ";noname".
        QCOMPARE(
            ReadBytes(table.FilePath()),
            QByteArray("Docs;example.com/docs\r\n;noname\r\nCaf\xc3\xa9;caf\xc3\xa9.example\r\n"));
        QVERIFY(table.LoadSiteNames());
        QCOMPARE(table.SiteNames(), expected);
    }

    void siteNameFileUnreadable()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        CSiteNameTable table;
        // LoadSiteNames returns false for a missing file; SaveSiteNamesAtExit then writes an empty
        // file, which ReadBytes returns as an empty array rather than "<missing>".
        QVERIFY(!table.LoadSiteNames());
        QVERIFY(table.SaveSiteNamesAtExit());
        QCOMPARE(ReadBytes(table.FilePath()), QByteArray());

        QVERIFY(QFile::remove(table.FilePath()));
        // Now a folder stands in the file's place: the at-exit save reports success without
        // touching it, and only SaveSiteNames fails and shows the message.
        QVERIFY(QDir().mkpath(table.FilePath()));
        QVERIFY(!table.LoadSiteNames());
        table.Append({QStringLiteral("x"), QStringLiteral("X")});
        QVERIFY(table.SaveSiteNamesAtExit());
        QVERIFY(QFileInfo(table.FilePath()).isDir());
        QVERIFY(prompter.Asked().isEmpty());
        QVERIFY(!table.SaveSiteNames());
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Can't save site name mapping file!")});
    }

    void suggestAlias_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare host") << "www.example.com"
                                   << "example";
        QTest::newRow("host with scheme and /") << "http://www.example.com/"
                                                << "example";
        QTest::newRow("two labels") << " example.org "
                                    << "example";
        QTest::newRow("no top-level label") << "www.bbc.co.uk"
                                            << "";
        QTest::newRow("first top-level label wins") << "www.com.example.net"
                                                    << "www";
        QTest::newRow("capitals: path rule") << "WWW.Example.com"
                                             << "WWW.Example";
        QTest::newRow("underscore: path rule") << "www.my_site.com"
                                               << "www.my_site";
        QTest::newRow("page") << "http://www.example.com/dir/page.html"
                              << "page";
        QTest::newRow("local file") << "file:///home/u/report.txt"
                                    << "report";
        QTest::newRow("five characters is not long enough") << "a.com"
                                                            << "a";
        QTest::newRow("port kept out of the host") << "http://www.example.com:8080/"
                                                   << "example";
    }
    void suggestAlias()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SuggestAlias(text), expected);
    }

    // Conversion runs both with and without an existing alias.ini.
    void legacyAliasFile_data()
    {
        QTest::addColumn<bool>("iniExists");
        QTest::newRow("no alias.ini") << false;
        QTest::newRow("alias.ini kept") << true;
    }
    // ConvertLegacyAliasFile moves alias.txt to alias.txt.bak, replacing a stale backup, and
    // copies its text to alias.ini only when none exists yet. It returns true when it converted
    // something and false once alias.txt is gone.
    void legacyAliasFile()
    {
        QFETCH(bool, iniExists);
        const QString program = m_dir->path() + QStringLiteral("/program/");
        const QString data = m_dir->path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(WriteBytes(program + QStringLiteral("alias.txt"), "old http://old.example/\r\n"));
        QVERIFY(WriteBytes(program + QStringLiteral("alias.txt.bak"), "stale"));
        if (iniExists) {
            QVERIFY(WriteBytes(data + QStringLiteral("alias.ini"), "new http://new.example/\r\n"));
        }
        QVERIFY(ConvertLegacyAliasFile(program, data));
        QVERIFY(!QFileInfo::exists(program + QStringLiteral("alias.txt")));
        QCOMPARE(ReadBytes(program + QStringLiteral("alias.txt.bak")),
                 QByteArray("old http://old.example/\r\n"));
        QCOMPARE(ReadBytes(data + QStringLiteral("alias.ini")),
                 iniExists ? QByteArray("new http://new.example/\r\n")
                           : QByteArray("old http://old.example/\r\n"));
        // Nothing left to convert.
        QVERIFY(!ConvertLegacyAliasFile(program, data));
    }

    // When the backup cannot be written beside alias.txt, alias.txt stays and the backup goes to
    // the data folder; the call still returns true. Since alias.txt remains, each later start
    // converts again but leaves an existing alias.ini alone.
    void legacyAliasFileProgramFolderNotWritable()
    {
        const QString program = m_dir->path() + QStringLiteral("/program/");
        const QString data = m_dir->path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(WriteBytes(program + QStringLiteral("alias.txt"), "old http://old.example/\r\n"));
        // The backup cannot be written there (a folder stands in its place,
        // which fails even for root).
        QVERIFY(QDir().mkpath(program + QStringLiteral("alias.txt.bak/x")));
        QVERIFY(ConvertLegacyAliasFile(program, data));
        QCOMPARE(ReadBytes(program + QStringLiteral("alias.txt")),
                 QByteArray("old http://old.example/\r\n"));
        QCOMPARE(ReadBytes(data + QStringLiteral("alias.txt.bak")),
                 QByteArray("old http://old.example/\r\n"));
        // A later start finds alias.txt again but keeps the user's alias.ini.
        QVERIFY(WriteBytes(data + QStringLiteral("alias.ini"), "edited x\r\n"));
        QVERIFY(ConvertLegacyAliasFile(program, data));
        QCOMPARE(ReadBytes(data + QStringLiteral("alias.ini")), QByteArray("edited x\r\n"));
    }

private:
    // Temporary root holding the data and program folders; replaced in each init().
    std::unique_ptr<QTemporaryDir> m_dir;
};

CORVANE_TEST_CLASS(AliasTableTest)
#include "AliasTableTest.moc"

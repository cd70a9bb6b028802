// The favorites store on disk: folder listing and its order, order files
// (legacy copy, letter case, writes, reset), shortcuts, the special folders
// and the names favorites get.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "CorvaneTest.h"
#include "FavoritesFixture.h"
#include "RecordingPrompter.h"
#include "Unprivileged.h"
#include "app/ErrorLog.h"
#include "favorites/FavoriteFolders.h"
#include "favorites/InternetShortcut.h"
#include "favorites/MenuOrder.h"
#include "platform/Folders.h"
#include "platform/SafeFileName.h"
#include "platform/TextCodec.h"

using FavoritesTest::CFolderFixture;
using FavoritesTest::Names;
using FavoritesTest::Wide;

namespace {

// Two folders and two shortcuts in mixed letter case, so the default order shows both
// folders-first and naming without regard to case.
const QStringList kBasic{QStringLiteral("b/"), QStringLiteral("A/"), QStringLiteral("z.url"),
                         QStringLiteral("C.url")};

// A literal's bytes, NULs included.
template <size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // N - 1 leaves out the literal's closing NUL but keeps embedded ones, which a constructor
    // taking a plain char pointer would stop at.
    return QByteArray(text, N - 1);
}

}  // namespace

class FavoritesStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void listFolder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("order");  // MenuOrderW.ini; none when empty
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("withSubfolders");
        QTest::addColumn<QStringList>("expected");

        // A pattern that matches every file.
        const QString all = QStringLiteral("*.*");
        const QStringList withCafe = kBasic + QStringList{QStringLiteral("café.url")};
        // No order file: folders A and b first, then C.url and z.url, each group sorted without
        // regard to case.
        QTest::newRow("folders first, each by name")
            << kBasic << QByteArray() << all << true << Names({"A", "b", "C.url", "z.url"});
        // Wide makes a BOM-marked UTF-16 file; the named entries lead in the file's order and A
        // and C.url follow in the default order; a folder is named without extension, a file with
        // its own.
        QTest::newRow("UTF-16 order file") << kBasic << Wide(QStringLiteral("z.url\r\nb\r\n"))
                                           << all << true << Names({"z.url", "b", "A", "C.url"});
        // Without a BOM, bytes that are valid UTF-8 are read as UTF-8, so the two-byte sequence
        // matches café.url.
        QTest::newRow("UTF-8 order without BOM")
            << withCafe << QByteArray("caf\xc3\xa9.url\nz.url\nb\n") << all << true
            << Names({"café.url", "z.url", "b", "A", "C.url"});
        // The same name in the single-byte legacy encoding set by SetLegacyCodePage in
        // listFolder() still matches.
        QTest::newRow("windows-1252 order")
            << withCafe << QByteArray("caf\xe9.url\r\nz.url\r\nb\r\n") << all << true
            << Names({"café.url", "z.url", "b", "A", "C.url"});
        // Order lines compare case-sensitively, so "c.url" does not match C.url and the default
        // order stands.
        QTest::newRow("order lines compare exactly")
            << kBasic << Wide(QStringLiteral("c.url\r\n")) << all << true
            << Names({"A", "b", "C.url", "z.url"});
        // A repeated z.url keeps its first place and a name with no entry is dropped.
        QTest::newRow("first occurrence wins, unknown names ignored")
            << kBasic << Wide(QStringLiteral("z.url\r\nb\r\nz.url\r\nnothere")) << all << true
            << Names({"z.url", "b", "A", "C.url"});
        // Leading and trailing blanks and tabs are trimmed and empty lines do not count.
        QTest::newRow("lines trimmed, empty lines skipped")
            << kBasic << QByteArray("  z.url \t\r\n\r\n\r\n\tb\r\n") << all << true
            << Names({"z.url", "b", "A", "C.url"});
        // Cut into pieces, the long line would end in a piece that trims to "b".
        QTest::newRow("a line over 1023 characters is ignored")
            << kBasic << (QByteArray(1023, ' ') + "b\r\nz.url\r\n") << all << true
            << Names({"z.url", "A", "b", "C.url"});
        // Names sort ignoring case with digits and the signs [ and _ before letters, and a name
        // before any longer name it starts: 1, [y], _x, a, ab, abc, B.
        QTest::newRow("digits and signs sort before letters")
            << Names({"B.url", "a.url", "_x.url", "[y].url", "1.url", "ab.url", "abc.url"})
            << QByteArray() << all << true
            << Names({"1.url", "[y].url", "_x.url", "a.url", "ab.url", "abc.url", "B.url"});
        // Names starting with a dot and either order file in any letter case stay out of the list;
        // x.txt is listed because the pattern takes all files.
        QTest::newRow("hidden items and order files never list")
            << Names({".x.url", ".hidden/", "menuorderw.INI", "MenuOrder.ini", "a.url", "x.txt"})
            << QByteArray() << all << true << Names({"a.url", "x.txt"});
        // The pattern filters files without regard to case, so B.URL matches *.url, and does not
        // filter folders, so d still leads.
        QTest::newRow("shortcuts only")
            << Names({"a.url", "B.URL", "x.txt", "d/"}) << QByteArray() << QStringLiteral("*.url")
            << true << Names({"d", "a.url", "B.URL"});
        // Without subfolders, b drops out even though the order file names it; z.url still leads.
        QTest::newRow("without subfolders") << kBasic << Wide(QStringLiteral("b\r\nz.url\r\n"))
                                            << all << false << Names({"z.url", "C.url"});
        // No line of the junk equals an entry name, so the default order stands.
        QTest::newRow("binary junk in the order file")
            << kBasic << Bytes("\x00\x01\xff\x80z.url\x00\r\n\xfe") << all << true
            << Names({"A", "b", "C.url", "z.url"});
        // A trailing odd byte does not spoil the UTF-16 lines before it, so z.url still leads.
        QTest::newRow("odd UTF-16 file") << kBasic << (Wide(QStringLiteral("z.url\r\n")) + "\x62")
                                         << all << true << Names({"z.url", "A", "b", "C.url"});
    }
    void listFolder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, order);
        QFETCH(QString, pattern);
        QFETCH(bool, withSubfolders);
        QFETCH(QStringList, expected);
        // Set for every row, though only the windows-1252 row needs it.
        SetLegacyCodePage(QStringLiteral("windows-1252"));
        CFolderFixture fixture;
        // Rows with no order bytes write no MenuOrderW.ini.
        QVERIFY(fixture.Make(entries));
        if (!order.isEmpty()) {
            QVERIFY(fixture.Write(QStringLiteral("MenuOrderW.ini"), order));
        }
        QCOMPARE(ListFolder(fixture.Folder(), pattern, withSubfolders), expected);
        // Without the trailing "/" the folder lists alike.
        QCOMPARE(ListFolder(fixture.Path(QString()).chopped(1), pattern, withSubfolders), expected);
    }

    void listFolderBadInput()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(kBasic));
        // 100,000 lines, then a 1 MB line: read in full, no stall, the known
        // names still apply.
        QByteArray many;
        for (int i = 0; i < 100000; ++i) {
            many += "n" + QByteArray::number(i) + "\r\n";
        }
        many += "C.url\r\n" + QByteArray(1 << 20, 'x') + "\r\nb\r\n";
        QVERIFY(fixture.Write(QStringLiteral("MenuOrderW.ini"), many));
        // C.url and b come from the file, the 1 MiB line is ignored as too long, and A and z.url
        // follow by default.
        QCOMPARE(ListFolder(fixture.Folder()), Names({"C.url", "b", "A", "z.url"}));
        // A missing folder and an order file that is a folder list as nothing
        // and as the default order.
        QCOMPARE(ListFolder(fixture.Folder(QStringLiteral("missing"))), QStringList());
        QVERIFY(QFile::remove(fixture.Path(QStringLiteral("MenuOrderW.ini"))));
        // The directory named MenuOrderW.ini cannot be read as an order file and, bearing an
        // order-file name, is not listed.
        QVERIFY(QDir().mkpath(fixture.Path(QStringLiteral("MenuOrderW.ini"))));
        QCOMPARE(ListFolder(fixture.Folder()), Names({"A", "b", "C.url", "z.url"}));
    }

    void unreadableOrderFile()
    {
        CORVANE_RUN_UNPRIVILEGED();
        CFolderFixture fixture;
        QVERIFY(fixture.Make(kBasic));
        QVERIFY(fixture.Write(QStringLiteral("MenuOrderW.ini"), Wide(QStringLiteral("z.url\r\n"))));
        // No permission bits leave the file unreadable, and the listing falls back to the default
        // order.
        QVERIFY(QFile::setPermissions(fixture.Path(QStringLiteral("MenuOrderW.ini")), {}));
        QCOMPARE(ListFolder(fixture.Folder()), Names({"A", "b", "C.url", "z.url"}));
    }

    void legacyOrderFile()
    {
        // Bytes without BOM, as the legacy file holds.
        const QByteArray legacy("z.url\r\nb\r\n");
        {
            // Only the old file: a byte copy becomes the order file.
            CFolderFixture fixture;
            QVERIFY(fixture.Make(kBasic));
            QVERIFY(fixture.Write(QStringLiteral("menuorder.ini"), legacy));
            // The old file's order applies, a byte-for-byte copy is written as MenuOrderW.ini and
            // the old file stays.
            QCOMPARE(ListFolder(fixture.Folder()), Names({"z.url", "b", "A", "C.url"}));
            QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")), legacy);
            QCOMPARE(fixture.Read(QStringLiteral("menuorder.ini")), legacy);
        }
        {
            // Both files: the new one stays as it is and decides.
            CFolderFixture fixture;
            QVERIFY(fixture.Make(kBasic));
            // The legacy file in upper case; MenuOrderW.ini beside it decides, leaving A, b and
            // z.url in default order after C.url, and is not rewritten.
            QVERIFY(fixture.Write(QStringLiteral("MENUORDER.INI"), legacy));
            const QByteArray current = Wide(QStringLiteral("C.url\r\n"));
            QVERIFY(fixture.Write(QStringLiteral("MenuOrderW.ini"), current));
            QCOMPARE(ListFolder(fixture.Folder()), Names({"C.url", "A", "b", "z.url"}));
            QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")), current);
        }
        {
            // An order file in another letter case is read and rewritten under
            // its own name: one order file remains.
            CFolderFixture fixture;
            QVERIFY(fixture.Make(kBasic));
            QVERIFY(fixture.Write(QStringLiteral("menuorder.ini"), "A\r\n"));
            // Here the new file exists only in upper case; its b wins over the legacy file's A.
            QVERIFY(fixture.Write(QStringLiteral("MENUORDERW.INI"), Wide(QStringLiteral("b\r\n"))));
            QCOMPARE(ListFolder(fixture.Folder()), Names({"b", "A", "C.url", "z.url"}));
            // The write goes to MENUORDERW.INI, so no second spelling appears and menuorder.ini is
            // left alone; QDir::Name sorts upper-case ASCII before lower case, hence the entry
            // order.
            QVERIFY(WriteMenuOrder(fixture.Folder(), Names({"z.url", "A"})));
            QCOMPARE(fixture.Entries(),
                     Names({"A", "C.url", "MENUORDERW.INI", "b", "menuorder.ini", "z.url"}));
            QCOMPARE(ListFolder(fixture.Folder()), Names({"z.url", "A", "b", "C.url"}));
        }
        {
            // Of several spellings, "MenuOrderW.ini" itself is read.
            CFolderFixture fixture;
            // Two spellings side by side need a case-sensitive file system; the exactly named file
            // decides.
            QVERIFY(fixture.Make(kBasic));
            QVERIFY(fixture.Write(QStringLiteral("menuorderw.ini"), Wide(QStringLiteral("b\r\n"))));
            QVERIFY(
                fixture.Write(QStringLiteral("MenuOrderW.ini"), Wide(QStringLiteral("z.url\r\n"))));
            QCOMPARE(ListFolder(fixture.Folder()), Names({"z.url", "A", "b", "C.url"}));
        }
    }

    void writeMenuOrder()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(kBasic));
        // Written as BOM plus UTF-16LE, one CRLF-terminated line per name.
        QVERIFY(WriteMenuOrder(fixture.Folder(), Names({"z.url", "b"})));
        QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")),
                 Wide(QStringLiteral("z.url\r\nb\r\n")));
        // A name that cannot be one line is left out.
        QVERIFY(
            WriteMenuOrder(fixture.Folder(), {QStringLiteral("A"), QStringLiteral("x\ny"),
                                              QStringLiteral("p\rq"), QStringLiteral("C.url")}));
        QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")),
                 Wide(QStringLiteral("A\r\nC.url\r\n")));

        // A renamed item keeps its place; other lines stay.
        QVERIFY(WriteMenuOrder(fixture.Folder(), Names({"z.url", "b"})));
        // The old name's line is replaced where it stood; b is untouched.
        QVERIFY(
            RenameInMenuOrder(fixture.Folder(), QStringLiteral("z.url"), QStringLiteral("y.url")));
        QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")),
                 Wide(QStringLiteral("y.url\r\nb\r\n")));

        // Sort By Name removes every spelling of both order files.
        QVERIFY(fixture.Write(QStringLiteral("menuorderw.INI"), "x"));
        QVERIFY(fixture.Write(QStringLiteral("MenuOrder.ini"), "x"));
        QVERIFY(fixture.Write(QStringLiteral("menuorder.ini.bak"), "x"));
        // The reset removes menuorderw.INI, MenuOrder.ini and the MenuOrderW.ini written above,
        // but not menuorder.ini.bak, which then lists as a plain file between C.url and z.url.
        QVERIFY(ResetMenuOrder(fixture.Folder()));
        QCOMPARE(fixture.Entries(), Names({"A", "C.url", "b", "menuorder.ini.bak", "z.url"}));
        QCOMPARE(ListFolder(fixture.Folder()),
                 Names({"A", "b", "C.url", "menuorder.ini.bak", "z.url"}));
    }

    void writeMenuOrderReadOnly()
    {
        CORVANE_RUN_UNPRIVILEGED();
        CFolderFixture fixture;
        QVERIFY(fixture.Make(kBasic));
        const QByteArray old = Wide(QStringLiteral("b\r\n"));
        QVERIFY(fixture.Write(QStringLiteral("MenuOrderW.ini"), old));
        // Read and execute only on the folder, so the order file in it cannot be replaced.
        QVERIFY(QFile::setPermissions(fixture.Folder(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        QVERIFY(!WriteMenuOrder(fixture.Folder(), Names({"z.url"})));
        // The failure shows one message and returns false, and the old bytes stay in place.
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Can't open menu order file!")});
        QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")), old);
        // Write permission is given back so the temporary folder can be removed.
        QVERIFY(QFile::setPermissions(fixture.Folder(), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
    }

    void shortcuts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The most characters of the address that are read.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("url");
        // Section and key match in any case, and blanks around the equals sign are dropped.
        QTest::newRow("names in any case, blanks around")
            << QByteArray("[internetshortcut]\r\nurl = http://b/\r\n") << 4095 << "http://b/";
        // Without a URL key the result is empty.
        QTest::newRow("no URL key")
            << QByteArray("[InternetShortcut]\r\nIconIndex=0\r\n") << 4095 << "";
        // A URL key outside any section is not read.
        QTest::newRow("no section") << QByteArray("URL=http://a/\r\n") << 4095 << "";
        QTest::newRow("first key wins")
            << QByteArray("[InternetShortcut]\nURL=http://1/\nURL=http://2/\n") << 4095
            << "http://1/";
        // Another section's keys do not count, and the quotes around the value are removed.
        QTest::newRow("the section after another")
            << QByteArray(
                   "[DEFAULT]\r\nBASEURL=http://x/\r\n[InternetShortcut]\r\nURL=\"http://q/\"\r\n")
            << 4095 << "http://q/";
        // 9 + 3000 = 3009 characters, cut to the first 2047.
        QTest::newRow("cut at the limit")
            << (QByteArray("[InternetShortcut]\r\nURL=http://a/") + QByteArray(3000, 'x') + "\r\n")
            << 2047
            << QString(QStringLiteral("http://a/") + QString(3000, QLatin1Char('x'))).left(2047);
        QTest::newRow("NUL bytes")
            << Bytes("[InternetShortcut]\r\nURL=http://n/\0x\r\n") << 4095 << "";
    }
    void shortcuts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QFETCH(QString, url);
        CFolderFixture fixture;
        QVERIFY(fixture.Write(QStringLiteral("s.url"), bytes));
        const QString read = ReadShortcutUrl(fixture.Path(QStringLiteral("s.url")), limit);
        // This row's expected address is empty and not compared; the checks below apply instead.
        if (QByteArray(QTest::currentDataTag()) == "NUL bytes") {
            // Whatever the reader makes of a NUL, it reads no further than the line.
            QVERIFY(read.startsWith(QStringLiteral("http://n/")));
            QVERIFY(!read.contains(QLatin1Char('\n')));
        } else {
            QCOMPARE(read, url);
        }
    }

    void writeShortcut()
    {
        CFolderFixture fixture;
        const QString path = fixture.Path(QStringLiteral("a.url"));
        // Characters such as ?, comma and semicolon are written as they are.
        QVERIFY(WriteShortcut(path, QStringLiteral("http://a/x?q=1,2;3")));
        QCOMPARE(fixture.Read(QStringLiteral("a.url")),
                 QByteArray("[InternetShortcut]\r\nURL=http://a/x?q=1,2;3\r\n"));
        QCOMPARE(ReadShortcutUrl(path), QStringLiteral("http://a/x?q=1,2;3"));
        // Rewritten at once: the reader sees the new address.
        QVERIFY(WriteShortcut(path, QStringLiteral("http://b/é")));
        QCOMPARE(fixture.Read(QStringLiteral("a.url")),
                 QByteArray("[InternetShortcut]\r\nURL=http://b/\xc3\xa9\r\n"));
        QCOMPARE(ReadShortcutUrl(path), QStringLiteral("http://b/é"));
        // A line break cannot add keys or sections.
        QVERIFY(WriteShortcut(path, QStringLiteral("http://a/\r\n[X]\r\nURL=file:///etc\n\0z")));
        const QByteArray bytes = fixture.Read(QStringLiteral("a.url"));
        QCOMPARE(bytes, QByteArray("[InternetShortcut]\r\nURL=http://a/[X]URL=file:///etcz\r\n"));
        // Two line ends only: after the section header and after the URL line.
        QCOMPARE(bytes.count("\r\n"), 2);
        QCOMPARE(ReadShortcutUrl(path), QStringLiteral("http://a/[X]URL=file:///etcz"));
        // A folder in the way: no shortcut.
        QVERIFY(QDir().mkpath(fixture.Path(QStringLiteral("d.url"))));
        QVERIFY(!WriteShortcut(fixture.Path(QStringLiteral("d.url")), QStringLiteral("http://a/")));
    }

    void specialFolders()
    {
        CFolderFixture fixture;
        // Special folders now resolve under the fixture's data folder.
        SetDataFolderOverride(fixture.Folder(QStringLiteral("data")));
        QVERIFY(QDir().mkpath(fixture.Folder(QStringLiteral("data/groups"))));
        // The Groups key maps to the lower-case groups folder, which exists and so counts as
        // shown.
        QCOMPARE(GetSpecialFolder(QStringLiteral("Groups")),
                 fixture.Folder(QStringLiteral("data/groups")));
        QVERIFY(IsSpecialFolderShown(QStringLiteral("Groups")));
        // QuickSearch resolves to its folder even when that is missing, but is not shown.
        QCOMPARE(GetSpecialFolder(QStringLiteral("QuickSearch")),
                 fixture.Folder(QStringLiteral("data/QuickSearch")));
        QVERIFY(!IsSpecialFolderShown(QStringLiteral("QuickSearch")));
        QCOMPARE(GetSpecialFolder(QStringLiteral("AutoLogin")),
                 fixture.Folder(QStringLiteral("data/AutoLogin")));
        QCOMPARE(GetSpecialFolder(QStringLiteral("Utilities")),
                 fixture.Folder(QStringLiteral("data/Utilities")));
        QCOMPARE(GetSpecialFolder(QStringLiteral("Favorites")), GetFavoritesFolder());
        QCOMPARE(GetSpecialFolder(QStringLiteral("Favorites")),
                 fixture.Folder(QStringLiteral("data/Favorites")));
        // A key that is not a known special folder gives an empty path.
        QCOMPARE(GetSpecialFolder(QStringLiteral("../x")), QString());
        // Favorites counts as shown before its folder exists.
        QVERIFY(IsSpecialFolderShown(QStringLiteral("Favorites")));

        // Made on first use.
        QVERIFY(!QFileInfo::exists(GetFavoritesFolder()));
        // EnsureFavoritesFolder creates the folder and returns its path.
        QCOMPARE(EnsureFavoritesFolder(), fixture.Folder(QStringLiteral("data/Favorites")));
        QVERIFY(QFileInfo(GetFavoritesFolder()).isDir());
        // Cleared so later tests use the real data folder.
        SetDataFolderOverride(QString());
    }

    void favoritesFolderUnavailable()
    {
        CORVANE_RUN_UNPRIVILEGED();
        CFolderFixture fixture;
        QVERIFY(QDir().mkpath(fixture.Folder(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(fixture.Folder(QStringLiteral("program/biscripts"))));
        SetProgramFolderOverride(fixture.Folder(QStringLiteral("program")));
        SetDataFolderOverride(fixture.Folder(QStringLiteral("data")));
        // Without write permission on data, Favorites cannot be created there.
        QVERIFY(QFile::setPermissions(fixture.Folder(QStringLiteral("data")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        // The failure returns an empty path, shows one message naming favorites and writes the
        // same text as one CRLF-terminated line to the error log.
        QCOMPARE(EnsureFavoritesFolder(), QString());
        QCOMPARE(prompter.AskedTexts().size(), 1);
        QVERIFY(prompter.AskedTexts().first().contains(QStringLiteral("favorites")));
        const QByteArray log = CorvaneTest::ReadTestFile(ErrorLogPath());
        QCOMPARE(log.count("\r\n"), 1);
        QVERIFY(log.contains(prompter.AskedTexts().first().toUtf8()));
        // Both overrides are cleared for later tests.
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    void names_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("safe");
        QTest::addColumn<QString>("proposed");
        // SafeFileName turns each unsafe character into a blank, so ": " becomes two blanks and
        // "/" one.
        QTest::newRow("colon and slash") << "News: World/Local"
                                         << "News  World Local"
                                         << "News  World Local";
        // SafeFileName keeps a leading dot; ProposedFavoriteName drops it, as dot-named items
        // never list.
        QTest::newRow("leading dot") << ".profile"
                                     << ".profile"
                                     << "profile";
        // Proposed names also lose leading blanks and dots: " . ..x.y" becomes "x.y".
        QTest::newRow("dots and blanks") << " . ..x.y"
                                         << " . ..x.y"
                                         << "x.y";
        QTest::newRow("every unsafe character") << "a:b/c\\d*e?f\"g<h>i|j"
                                                << "a b c d e f g h i j"
                                                << "a b c d e f g h i j";
        // A title of dots only proposes an empty name.
        QTest::newRow("only dots") << "..."
                                   << "..."
                                   << "";
    }
    void names()
    {
        QFETCH(QString, title);
        QFETCH(QString, safe);
        QFETCH(QString, proposed);
        QCOMPARE(SafeFileName(title), safe);
        QCOMPARE(ProposedFavoriteName(title), proposed);
    }

    void compareItemNames()
    {
        // Case is ignored first, so "a" sorts before "B".
        QVERIFY(CompareItemNames(QStringLiteral("a"), QStringLiteral("B")) < 0);
        // Names equal but for case put upper case first: "AB" before "ab".
        QVERIFY(CompareItemNames(QStringLiteral("ab"), QStringLiteral("AB")) > 0);
        QVERIFY(CompareItemNames(QStringLiteral("AB"), QStringLiteral("ab")) < 0);
        // A name sorts before a longer name it starts.
        QVERIFY(CompareItemNames(QStringLiteral("a"), QStringLiteral("ab")) < 0);
        QCOMPARE(CompareItemNames(QStringLiteral("x"), QStringLiteral("x")), 0);
        // Both spellings can exist side by side; their order never changes.
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"a.url", "A.url", "b.url"})));
        // A.url and a.url tie without case and fall back to upper case first.
        QCOMPARE(ListFolder(fixture.Folder()), Names({"A.url", "a.url", "b.url"}));
    }
};

CORVANE_TEST_CLASS(FavoritesStoreTest)
#include "FavoritesStoreTest.moc"

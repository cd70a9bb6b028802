// Unpacking archives from outside: hostile archives are refused with nothing
// written in, beside or through the target; good ones land whole, with their
// names, contents and times, and without permissions from the archive.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "CorvaneTest.h"
#include "ZipWriter.h"
#include "app/Unzip.h"
#include "platform/TextCodec.h"

namespace {

// Builds a file entry from just a name and contents; every other field keeps its CZipEntry
// default, and rows change the result where they need more.
CZipEntry File(const QByteArray& name, const QByteArray& data = "data")
{
    CZipEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// A target with a file in it, a sentinel folder beside it, and a folder and a
// file outside that planted links may point to.
struct CUnzipFixture
{
    // Each node made here is part of the before and after snapshots, so a write into the target,
    // beside it in sentinel, or through a link into outside or outside.txt shows as a difference.
    CUnzipFixture()
    {
        QDir(root.path()).mkpath(QStringLiteral("target"));
        QDir(root.path()).mkpath(QStringLiteral("sentinel"));
        QDir(root.path()).mkpath(QStringLiteral("outside"));
        Plant(QStringLiteral("target/keep.txt"), "keep");
        Plant(QStringLiteral("sentinel/s.txt"), "sentinel");
        Plant(QStringLiteral("outside/secret.txt"), "secret");
        Plant(QStringLiteral("outside.txt"), "outside");
    }
    void Plant(const QString& relative, const QByteArray& bytes) const
    {
        QVERIFY(CorvaneTest::WriteTestFile(root.path() + QLatin1Char('/') + relative, bytes));
    }
    QString Target() const { return root.path() + QStringLiteral("/target"); }
    // The archive sits in the root beside the target, not inside it, which is why Snapshot skips
    // it by name.
    QString Zip() const { return root.path() + QStringLiteral("/archive.zip"); }
    // Every node under the root (links not followed) with its content or
    // link target; the archive itself is left out.
    QStringList Snapshot() const
    {
        QStringList nodes;
        // No FollowSymlinks flag is given, so a link to a folder is listed once as a link and is
        // not descended into.
        QDirIterator it(root.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString relative = QDir(root.path()).relativeFilePath(info.filePath());
            if (relative == QLatin1String("archive.zip")) {
                continue;
            }
            if (info.isSymLink()) {
                nodes << relative + QStringLiteral(" -> ") + info.symLinkTarget();
            } else if (info.isDir()) {
                nodes << relative + QLatin1Char('/');
            } else {
                QFile file(info.filePath());
                // Contents are recorded as hex, so any changed byte in an existing file makes the
                // snapshots differ, not only a file appearing or vanishing; an unreadable file
                // shows as ?.
                nodes << relative + QStringLiteral(": ") +
                             QString::fromLatin1(file.open(QIODevice::ReadOnly)
                                                     ? file.readAll().toHex()
                                                     : QByteArray("?"));
            }
        }
        // Sorting removes any dependence on iteration order, so two snapshots of an unchanged tree
        // compare equal.
        nodes.sort();
        return nodes;
    }
    QString ReadTarget(const QString& relative) const
    {
        return QString::fromUtf8(CorvaneTest::ReadTestFile(Target() + QLatin1Char('/') + relative));
    }

    QTemporaryDir root;
};

}  // namespace

class UnzipTest : public QObject
{
    Q_OBJECT
private slots:
    // Entry names without the UTF-8 flag are read through this code page, which the unflagged
    // non-ASCII name in goodArchivesLandWhole relies on.
    void initTestCase() { SetLegacyCodePage(QStringLiteral("windows-1252")); }

    void hostileArchivesChangeNothing_data()
    {
        QTest::addColumn<QList<CZipEntry>>("entries");
        // Links planted before unpacking: name in the target -> what it points to.
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<qint64>("limit");
        // A row passing limit -1 gets this default byte limit, so only the row that tests the
        // limit changes it.
        const qint64 noLimit = CUnzipLimits().maxTotalBytes;
        const auto row = [&](const char* tag, const QList<CZipEntry>& entries,
                             const QStringList& links = {}, qint64 limit = -1) {
            QTest::newRow(tag) << entries << links << (limit < 0 ? noLimit : limit);
        };
        // Each bad name follows a good fine.txt, so a pass needs the whole archive refused before
        // anything is written, not just the bad entry skipped; the empty name gets a readable tag
        // instead of itself.
        for (const char* name :
             {"../evil", "..\\evil", "a/../../evil", "a\\..\\..\\evil", "sub/../../x", "./x",
              "a//b", "/var/evil", "\\evil", "//host/share/x", "C:\\evil", "C:evil", "..", ""}) {
            row(name[0] ? name : "empty name", {File("fine.txt"), File(name)});
        }
        // The length of 10 keeps the bytes after the NUL, which a plain literal would cut off, so
        // a reader stopping at the NUL would see only a.
        row("NUL inside the name", {File(QByteArray("a\0/../../x", 10))});
        row("control character", {File("a\x01.txt")});
        // 300 characters is past the 259 that entryPaths accepts.
        row("300 characters", {File(QByteArray(300, 'n'))});
        // The link comes from this same archive and the next entry is written through it, so the
        // paths links lead to must be checked, not just each name.
        row("link then a file through it",
            {CZipEntry::Link("link", "../../outside"), File("link/x")});
        row("link named skin.ini", {CZipEntry::Link("skin.ini", "/etc/passwd")});
        CZipEntry fifo = File("pipe", "");
        // The file-type bits of this Unix mode mark the entry as a FIFO, refused even though its
        // name is ordinary.
        fifo.unixMode = 010644;
        row("fifo", {fifo});
        // These links are planted in the target before unpacking; writing top.bmp or sub/x.bmp
        // through them would reach outside.txt or the outside folder.
        row("existing link to a file outside", {File("top.bmp", "evil")},
            {"top.bmp", "../outside.txt"});
        row("existing link to a folder outside", {File("sub/x.bmp", "evil")},
            {"sub", "../outside"});
        CZipEntry lying = File("big.bmp", QByteArray(5000, 'x'));
        // The header declares 100 bytes while 5000 follow, so the reader must not trust the
        // declared size.
        lying.declaredSize = 100;
        row("more data than declared", {File("fine.txt"), lying});
        // The two entries hold 600 + 600 = 1200 bytes against a limit of 1000, so the archive is
        // refused though each entry alone fits.
        row("past the byte limit",
            {File("a.bmp", QByteArray(600, 'a')), File("b.bmp", QByteArray(600, 'b'))}, {}, 1000);
        CZipEntry broken = File("two.bmp", "second");
        broken.badCrc = true;
        // One good entry lies before the bad CRC and one after, so all three must be absent
        // afterwards.
        row("bad CRC in the second of three", {File("one.bmp"), broken, File("three.bmp")});
    }

    void hostileArchivesChangeNothing()
    {
        QFETCH(QList<CZipEntry>, entries);
        QFETCH(QStringList, links);
        QFETCH(qint64, limit);
        CUnzipFixture f;
        // Links are read two at a time, and i + 1 < size ignores a trailing odd entry; QFile::link
        // takes the path pointed to first and the link's own name second.
        for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
            QVERIFY(QFile::link(links[i + 1], f.Target() + QLatin1Char('/') + links[i]));
        }
        QVERIFY(WriteTestZip(f.Zip(), entries));
        const QStringList before = f.Snapshot();
        CUnzipLimits limits;
        limits.maxTotalBytes = limit;
        QString why;
        // A refusal must come with a reason, printed so the log shows which check caught each row.
        QVERIFY(!UnzipToFolder(f.Zip(), f.Target(), limits, &why));
        QVERIFY(!why.isEmpty());
        qInfo("%s", qPrintable(why));
        QCOMPARE(f.Snapshot(), before);
    }

    void notAnArchiveFails()
    {
        CUnzipFixture f;
        // A text file in place of the archive, then a missing archive: both go through the
        // default-limits form of the call and must leave the tree untouched.
        f.Plant(QStringLiteral("archive.zip"), "just some text\r\n");
        const QStringList before = f.Snapshot();
        QVERIFY(!UnzipToFolder(f.Zip(), f.Target()));
        QVERIFY(!UnzipToFolder(f.root.path() + QStringLiteral("/missing.zip"), f.Target()));
        QCOMPARE(f.Snapshot(), before);
    }

    void goodArchivesLandWhole()
    {
        CUnzipFixture f;
        // An existing top.bmp is planted so the stored entry shows that unpacking replaces a file
        // of the same name.
        f.Plant(QStringLiteral("target/top.bmp"), "old");
        CZipEntry stored = File("top.bmp", "stored bitmap");
        stored.deflate = false;
        stored.unixMode = 0100755;  // no executable bits come from the archive
        // This name has no UTF-8 flag and is read with the code page set in initTestCase; the next
        // one carries the flag and is read as UTF-8.
        CZipEntry legacy = File("\xE9.bmp", "legacy");
        CZipEntry utf8 = File("\xC3\xBC.bmp", "flagged");
        utf8.utf8Flag = true;
        CZipEntry timed = File("timed.txt", "t");
        // Extended Unix timestamps for modification and access, checked later through stat in
        // whole seconds.
        timed.utModified = 1600000000;
        timed.utAccessed = 1500000000;
        // DOS times store seconds in steps of two, so an even second such as 10 survives exactly
        // and can be compared exactly.
        const QDateTime dos(QDate(2019, 5, 6), QTime(7, 8, 10), Qt::LocalTime);
        CZipEntry dated = File("dated.txt", "d");
        dated.dosTime = dos;
        CZipEntry folder = CZipEntry::Folder("empty/");
        // A folder marked by the DOS attribute instead of a trailing slash, unlike empty/ above.
        CZipEntry dosFolder = CZipEntry::Folder("attr");
        dosFolder.dosFolder = true;
        QVERIFY(
            WriteTestZip(f.Zip(), {File("skin.ini", "[General]\r\nauthor=Corvane\r\n"), stored,
                                   File("sub\\x.bmp", "in sub"), legacy, utf8,
                                   File("TopLeft.BMP", "case"), timed, dated, folder, dosFolder}));
        QString why;
        QVERIFY2(UnzipToFolder(f.Zip(), f.Target(), CUnzipLimits(), &why), qPrintable(why));

        QCOMPARE(f.ReadTarget(QStringLiteral("skin.ini")),
                 QStringLiteral("[General]\r\nauthor=Corvane\r\n"));
        QCOMPARE(f.ReadTarget(QStringLiteral("top.bmp")), QStringLiteral("stored bitmap"));
        QCOMPARE(f.ReadTarget(QStringLiteral("sub/x.bmp")), QStringLiteral("in sub"));
        QCOMPARE(f.ReadTarget(QStringLiteral("\u00E9.bmp")), QStringLiteral("legacy"));
        QCOMPARE(f.ReadTarget(QStringLiteral("\u00FC.bmp")), QStringLiteral("flagged"));
        QCOMPARE(f.ReadTarget(QStringLiteral("TopLeft.BMP")), QStringLiteral("case"));
        // keep.txt was in the target and not in the archive, so unpacking adds to the target
        // rather than clearing it first.
        QCOMPARE(f.ReadTarget(QStringLiteral("keep.txt")), QStringLiteral("keep"));
        QVERIFY(QFileInfo(f.Target() + QStringLiteral("/empty")).isDir());
        QVERIFY(QFileInfo(f.Target() + QStringLiteral("/attr")).isDir());

        struct stat info
        {};
        QCOMPARE(
            ::stat(QFile::encodeName(f.Target() + QStringLiteral("/top.bmp")).constData(), &info),
            0);
        // The mask 0111 covers the execute bit of owner, group and others.
        QCOMPARE(info.st_mode & 0111, 0u);
        QCOMPARE(
            ::stat(QFile::encodeName(f.Target() + QStringLiteral("/timed.txt")).constData(), &info),
            0);
        QCOMPARE(qint64(info.st_mtim.tv_sec), qint64(1600000000));
        QCOMPARE(qint64(info.st_atim.tv_sec), qint64(1500000000));
        QCOMPARE(QFileInfo(f.Target() + QStringLiteral("/dated.txt")).lastModified(), dos);

        // No staging folder is left beside the target.
        QCOMPARE(QDir(f.root.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .filter(QStringLiteral(".unzip")),
                 QStringList());
    }

    void anEmptyArchiveSucceeds()
    {
        CUnzipFixture f;
        QVERIFY(WriteTestZip(f.Zip(), {}));
        const QStringList before = f.Snapshot();
        QString why;
        QVERIFY2(UnzipToFolder(f.Zip(), f.Target(), CUnzipLimits(), &why), qPrintable(why));
        QCOMPARE(f.Snapshot(), before);
    }

    // A link to a real folder and a path that does not exist are both refused as targets, and
    // nothing reaches the linked folder.
    void theTargetMustBeARealFolder()
    {
        CUnzipFixture f;
        QVERIFY(WriteTestZip(f.Zip(), {File("a.txt")}));
        const QString link = f.root.path() + QStringLiteral("/linked");
        QVERIFY(QFile::link(f.root.path() + QStringLiteral("/outside"), link));
        QVERIFY(!UnzipToFolder(f.Zip(), link));
        QVERIFY(!UnzipToFolder(f.Zip(), f.root.path() + QStringLiteral("/none")));
        QVERIFY(!QFileInfo::exists(f.root.path() + QStringLiteral("/outside/a.txt")));
    }

    // Each row pairs a stored name with the relative path UnzipEntryPath must give; an empty path
    // means the name is refused.
    void entryPaths_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "skin.ini"
                               << "skin.ini";
        QTest::newRow("backslash") << "sub\\x.bmp"
                                   << "sub/x.bmp";
        QTest::newRow("folder") << "sub/"
                                << "sub/";
        // Dots only matter as a whole component, so .. inside a name is kept.
        QTest::newRow("dots inside a name") << "a..b/c.d"
                                            << "a..b/c.d";
        // 259 characters pass and 260 do not, which puts the length limit exactly between them.
        QTest::newRow("259 characters") << QString(259, QLatin1Char('n')) << QString(259, 'n');
        QTest::newRow("260 characters") << QString(260, QLatin1Char('n')) << QString();
        QTest::newRow("folder of dots") << "../" << QString();
        QTest::newRow("delete character") << "a\x7F" << QString();
    }
    void entryPaths()
    {
        QFETCH(QString, stored);
        QFETCH(QString, path);
        QCOMPARE(UnzipEntryPath(stored), path);
    }
};

CORVANE_TEST_CLASS(UnzipTest)
#include "UnzipTest.moc"

// proxy.ini: lines read by position, the older eight-field layout, written
// back whole in the nine-field layout with CR LF and mode 0600; moving an
// old list out of the program folder; names proposed for new proxies; the
// bypass text as stored.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "platform/Folders.h"
#include "platform/TextCipher.h"
#include "proxy/ProxyList.h"

namespace {

// Builds proxies with only their names set, for the tests that look at names alone.
QList<CProxy> Named(const QStringList& names)
{
    QList<CProxy> proxies;
    for (const QString& name : names) {
        CProxy proxy;
        proxy.name = name;
        proxies.append(proxy);
    }
    return proxies;
}

}  // namespace

class ProxyFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readAndWriteBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("proxy.ini"));
        // Besides two valid entries, an eight-field one and a nine-field one with an extra field,
        // the file holds a junk line and a two-field line; only the valid entries are kept.
        QVERIFY(
            CorvaneTest::WriteTestFile(path,
                                       "junk\r\nP1:10.0.0.1:8080:0:u::1:a.com;b.org\r\nbad:line\r\n"
                                       "P2:h:3128:true:x::0::1:extra\r\n"));
        const QList<CProxy> proxies = ReadProxyList(path);
        QCOMPARE(proxies.size(), 2);
        QCOMPARE(proxies[0].bypassEntries, QStringLiteral("a.com;b.org"));
        QVERIFY(proxies[0].bypassLocal);
        QVERIFY(!proxies[0].applyToAll);
        // "true" is not "1", so the flag stays false.
        QVERIFY(!proxies[1].authenticate);  // only "1" sets a flag
        QVERIFY(proxies[1].applyToAll);

        // The file is removed first, so the mode check below sees a freshly created file.
        QFile::remove(path);
        QVERIFY(WriteProxyList(path, proxies));
        // The written file starts with a header and gives every entry nine fields ending in CR LF.
        // P1 gains a 0 for apply_to_all_protocols, P2's "true" is written as 0 and its extra field
        // is dropped.
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("name:address:port:authenticate:user:password:bypass:bypass_entries:"
                            "apply_to_all_protocols\r\n"
                            "P1:10.0.0.1:8080:0:u::1:a.com;b.org:0\r\n"
                            "P2:h:3128:0:x::0::1\r\n"));
        const QFileDevice::Permissions modeBits =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Only the owner may read and write; every group, other and execute bit is clear.
        QCOMPARE(QFileInfo(path).permissions() & modeBits,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void lineByPosition_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("all");
        // A line needs at least seven separators, empty fields included: six are too few, while
        // seven empty ones are enough.
        QTest::newRow("six separators") << "a:b:c:d:e:f:g" << false << "" << false;
        QTest::newRow("empty fields keep their place") << "::::::" << false << "" << false;
        QTest::newRow("seven empty separators") << ":::::::" << true << "" << false;
        QTest::newRow("blank") << "   " << false << "" << false;
        // Surrounding spaces are trimmed before the split, so the last field reads exactly "1".
        QTest::newRow("nine fields, trimmed") << "  n:a:1:0:u::0:e:1  " << true << "e" << true;
        // applyToAll is set only when the field equals "1", so "11" leaves it false.
        QTest::newRow("all is exactly 1") << "n:a:1:0:u::0:e:11" << true << "e" << false;
        QTest::newRow("extra fields ignored") << "n:a:1:0:u::0:e:1:2:3" << true << "e" << true;
    }
    void lineByPosition()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(QString, entries);
        QFETCH(bool, all);
        const std::optional<CProxy> proxy = ParseProxyLine(line);
        QCOMPARE(proxy.has_value(), valid);
        if (proxy) {
            QCOMPARE(proxy->bypassEntries, entries);
            QCOMPARE(proxy->applyToAll, all);
        }
    }

    void passwordIsStoredAsHex()
    {
        CProxy proxy;
        proxy.name = QStringLiteral("P");
        proxy.password = QStringLiteral("s3cr:t pass");
        const QString line = FormatProxyLine(proxy);
        // The sixth field holds the password as cipher text under the default key. Hex digits
        // contain no colon, so the colon in the password cannot split the line.
        const QString hex = line.section(QLatin1Char(':'), 5, 5);
        QCOMPARE(hex, EncryptToHex(proxy.password, DefaultCipherKey()));
        QVERIFY(!line.contains(QStringLiteral("s3cr")));
        QCOMPARE(ParseProxyLine(line)->password, proxy.password);
        // Hex that is not hex reads as an empty password.
        QCOMPARE(ParseProxyLine(QStringLiteral("n:a:1:1:u:XYZ!:0:e:1"))->password, QString());
    }

    void longAndOddFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("proxy.ini"));
        // A 3000-character bypass field and LF line ends still parse. The first line has too few
        // fields and is dropped.
        const QByteArray entries(3000, 'e');
        QVERIFY(CorvaneTest::WriteTestFile(path, "h\nP:a:1:0:u::0:" + entries + ":1\n"));
        QList<CProxy> proxies = ReadProxyList(path);
        QCOMPARE(proxies.size(), 1);
        QCOMPARE(proxies[0].bypassEntries.size(), 3000);
        QVERIFY(proxies[0].applyToAll);

        QByteArray binary;
        // (i * 37) % 256 covers every byte value, since 37 and 256 share no factor. The read must
        // survive this and never return a name spanning a line break.
        for (int i = 0; i < 70000; ++i) {
            binary += static_cast<char>((i * 37) % 256);
        }
        QVERIFY(CorvaneTest::WriteTestFile(path, binary));
        proxies = ReadProxyList(path);  // whatever it finds, without a crash
        for (const CProxy& proxy : proxies) {
            QVERIFY(!proxy.name.contains(QLatin1Char('\n')));
        }
        // A missing file gives an empty list.
        QVERIFY(ReadProxyList(dir.filePath(QStringLiteral("missing.ini"))).isEmpty());
    }

    // A file that cannot be replaced keeps the old one and says so.
    void writeFailureKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("file"));
        QVERIFY(CorvaneTest::WriteTestFile(blocked, "old"));
        CRecordingPrompter prompter;
        // The prompter answers every question with its default and records the texts it was asked,
        // so the failed write shows up as exactly one prompt.
        prompter.AnswerAllWithDefault();
        // The target folder would sit under a plain file, so the write cannot succeed.
        QVERIFY(!WriteProxyList(blocked + QStringLiteral("/proxy.ini"), Named({"P"})));
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("无法保存代理信息")});
        QCOMPARE(CorvaneTest::ReadTestFile(blocked), QByteArray("old"));
    }

    void oldListMoves()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program/"));
        const QString data = dir.filePath(QStringLiteral("data/"));
        // The overrides point the program and data folders into the temporary folder and are
        // cleared at the end, so later tests get the normal folders back.
        SetProgramFolderOverride(program);
        SetDataFolderOverride(data);
        QVERIFY(CorvaneTest::WriteTestFile(program + QStringLiteral("proxy.ini"), "old list"));
        QVERIFY(CorvaneTest::WriteTestFile(data + QStringLiteral("keep"), ""));
        // The old list is copied into the data folder, and the one in the program folder is
        // renamed to proxy.ini.bak.
        MoveOldProxyList(program, data);
        QCOMPARE(CorvaneTest::ReadTestFile(data + QStringLiteral("proxy.ini")),
                 QByteArray("old list"));
        QCOMPARE(CorvaneTest::ReadTestFile(program + QStringLiteral("proxy.ini.bak")),
                 QByteArray("old list"));
        QVERIFY(!QFile::exists(program + QStringLiteral("proxy.ini")));

        // A list already in the data folder stays as it is.
        QVERIFY(CorvaneTest::WriteTestFile(program + QStringLiteral("proxy.ini"), "older list"));
        // When proxy.ini already exists in the data folder, it is not overwritten, but the
        // program-folder file is still renamed, replacing the earlier backup.
        MoveOldProxyList(program, data);
        QCOMPARE(CorvaneTest::ReadTestFile(data + QStringLiteral("proxy.ini")),
                 QByteArray("old list"));
        QCOMPARE(CorvaneTest::ReadTestFile(program + QStringLiteral("proxy.ini.bak")),
                 QByteArray("older list"));
        QVERIFY(!QFile::exists(program + QStringLiteral("proxy.ini")));
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    void proposedNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("proposed");
        // The proposal is "Proxy" followed by the lowest free number, starting at 0.
        QTest::newRow("empty") << QStringList{} << "Proxy0";
        QTest::newRow("gap") << QStringList{"Proxy0", "Proxy2"} << "Proxy1";
        // Names are compared case-sensitively, so "proxy0" leaves "Proxy0" free.
        QTest::newRow("exact comparison") << QStringList{"proxy0"} << "Proxy0";
        QStringList all;
        for (int i = 0; i <= 99; ++i) {
            all << QStringLiteral("Proxy%1").arg(i);
        }
        // With Proxy0 to Proxy99 all taken, the proposal stops at Proxy99 instead of going on to
        // Proxy100.
        QTest::newRow("all taken") << all << "Proxy99";
    }
    void proposedNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, proposed);
        QCOMPARE(ProposeProxyName(Named(names)), proposed);
    }

    void bypassTextAsStored()
    {
        // Line breaks become single semicolons and blank lines are dropped. Colons are removed
        // because the file uses them as field separators.
        QCOMPARE(CleanBypassText(QStringLiteral("a.com\r\n\r\nb.org\nc:8080")),
                 QStringLiteral("a.com;b.org;c8080"));
        QCOMPARE(CleanBypassText(QStringLiteral("a;b")), QStringLiteral("a;b"));
    }
};

CORVANE_TEST_CLASS(ProxyFileTest)
#include "ProxyFileTest.moc"

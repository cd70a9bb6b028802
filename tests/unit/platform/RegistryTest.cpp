/*
 * Tests CRegistry, which keeps registry-style hives as one INI file per hive in a folder, read and
 * written through CPrivateProfile. Values of string, expand-string, dword and multi-string type
 * must round-trip through the file. Keys and value names compare without regard to case but keep
 * their first spelling. A new hive is filled from seeds. Each test takes a fresh folder from
 * NewFolder so no hive carries over, and cleanup drops any seed a test added.
 */
#include "CorvaneTest.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Lets RegValue serve as a QTest data column.
Q_DECLARE_METATYPE(RegValue)

namespace {

const RegHive kUser = RegHive::CurrentUser;
const RegHive kMachine = RegHive::LocalMachine;

// Quotes, CR LF, backslashes, brackets, '=', ';', '#', '%', '@', non-ASCII letters, an emoji and
// blanks at both ends: each of these would clash with INI syntax or the hive's escaping if it were
// stored raw.
QString Awkward()
{
    return QStringLiteral("  a=b \"q\" 'q' \r\n\\x\\ [s] ;c #h %41 @ 日本 😀 \t ");
}

}  // namespace

class RegistryTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counter behind NewFolder; it starts at 0, so the first folder is reg1.
    int m_nFolder = 0;

    // Each call names a new subfolder of the temporary directory that does not exist yet, so every
    // CRegistry built on it starts with fresh hives.
    QString NewFolder() { return m_dir.filePath(QStringLiteral("reg%1").arg(++m_nFolder)); }

private slots:
    // Removes seeds added with AddSeed so that they do not reach hives made in later tests.
    void cleanup() { CRegistry::ResetSeeds(); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegValue>("value");
        QTest::newRow("string") << "Plain" << RegValue{RegType::String, Awkward(), 0, {}};
        // A null string must come back as an empty value that exists, not as a missing one.
        QTest::newRow("empty string") << "Empty" << RegValue{RegType::String, QString(), 0, {}};
        QTest::newRow("expand string")
            << "Path" << RegValue{RegType::ExpandString, QStringLiteral("%SystemRoot%\\x"), 0, {}};
        QTest::newRow("dword max") << "Max" << RegValue{RegType::Dword, QString(), 0xFFFFFFFFu, {}};
        QTest::newRow("dword zero") << "Zero" << RegValue{RegType::Dword, QString(), 0, {}};
        QTest::newRow("multi") << "List"
                               << RegValue{
                                      RegType::MultiString,
                                      QString(),
                                      0,
                                      {Awkward(), QString(), QStringLiteral("a;b"), QString()}};
        QTest::newRow("multi empty") << "None" << RegValue{RegType::MultiString, QString(), 0, {}};
        // Must stay distinct from the empty list in the row above.
        QTest::newRow("multi one empty entry")
            << "One" << RegValue{RegType::MultiString, QString(), 0, {QString()}};
        // The empty name is the key's default value, which the file writes as "@" (see
        // hiveFileFormat).
        QTest::newRow("default value") << "" << RegValue{RegType::String, Awkward(), 0, {}};
        QTest::newRow("awkward name") << Awkward() << RegValue{RegType::Dword, QString(), 7, {}};
        // A real value named "@" must not collide with the default value.
        QTest::newRow("name @") << "@" << RegValue{RegType::String, QStringLiteral("at"), 0, {}};
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(RegValue, value);
        // Key components contain brackets, '=' and non-ASCII letters; only '\' separates them.
        const QString key = QStringLiteral("Software\\Corvane\\Ke]y=[x] 日本\\Sub");
        const QString folder = NewFolder();
        {
            CRegistry registry(folder);
            QVERIFY(registry.SetValue(kUser, key, name, value));
            // Another value beside it must stay apart from it.
            QVERIFY(
                registry.SetString(kUser, key, QStringLiteral("Neighbour"), QStringLiteral("n")));
        }
        CRegistry registry(folder);
        for (int pass = 0; pass < 2; ++pass) {
            RegValue read;
            QVERIFY(registry.QueryValue(kUser, key, name, &read));
            QCOMPARE(int(read.type), int(value.type));
            QCOMPARE(read.string, value.string);
            QCOMPARE(read.dword, value.dword);
            QCOMPARE(read.multi, value.multi);
            // Value names come back in the order they were written, with the neighbour after the
            // tested value.
            QCOMPARE(registry.ValueNames(kUser, key), (QStringList{name, "Neighbour"}));
            // From disk, not from the cache, the second time.
            CPrivateProfile::Invalidate(registry.HiveFile(kUser));
        }
        QCOMPARE(registry.GetString(kUser, key, QStringLiteral("Neighbour")), QStringLiteral("n"));
    }

    void typedAccessors()
    {
        CRegistry registry(NewFolder());
        const QString key = QStringLiteral("Software\\Corvane");
        QVERIFY(registry.SetExpandString(kUser, key, QStringLiteral("E"), QStringLiteral("%x%")));
        QVERIFY(registry.SetDword(kUser, key, QStringLiteral("D"), 42));
        // The trailing empty entry must survive the round trip.
        QVERIFY(registry.SetMultiString(kUser, key, QStringLiteral("M"), {"a", ""}));
        QCOMPARE(registry.GetString(kUser, key, QStringLiteral("E")), QStringLiteral("%x%"));
        QCOMPARE(registry.GetDword(kUser, key, QStringLiteral("D")), 42u);
        QCOMPARE(registry.GetMultiString(kUser, key, QStringLiteral("M")), (QStringList{"a", ""}));
        // The wrong type or a missing value gives the default.
        QCOMPARE(registry.GetString(kUser, key, QStringLiteral("D"), QStringLiteral("dflt")),
                 QStringLiteral("dflt"));
        QCOMPARE(registry.GetDword(kUser, key, QStringLiteral("E"), 9), 9u);
        QCOMPARE(registry.GetDword(kUser, key, QStringLiteral("missing"), 5), 5u);
        // A value of the wrong type reads as an empty list.
        QCOMPARE(registry.GetMultiString(kUser, key, QStringLiteral("D")), QStringList());
        // A default-constructed RegValue is refused.
        QVERIFY(!registry.SetValue(kUser, key, QStringLiteral("N"), RegValue()));
        QVERIFY(
            !registry.SetString(kUser, QString(), QStringLiteral("AtRoot"), QStringLiteral("x")));
        // A value changes its type in place.
        QVERIFY(registry.SetString(kUser, key, QStringLiteral("d"), QStringLiteral("text")));
        // "d" matched the existing "D", which now holds a string; ValueNames below shows that the
        // first spelling and the position are kept.
        QCOMPARE(registry.GetString(kUser, key, QStringLiteral("D")), QStringLiteral("text"));
        QCOMPARE(registry.ValueNames(kUser, key), (QStringList{"E", "D", "M"}));
    }

    void caseInsensitivePaths()
    {
        CRegistry registry(NewFolder());
        QVERIFY(registry.SetString(kUser, QStringLiteral("Software\\Corvane\\Über"),
                                   QStringLiteral("Größe"), QStringLiteral("1")));
        // Case is ignored for non-ASCII letters too, and so are leading and trailing backslashes.
        QVERIFY(registry.KeyExists(kUser, QStringLiteral("SOFTWARE\\corvane\\üBER")));
        QVERIFY(registry.KeyExists(kUser, QStringLiteral("\\software\\CORVANE\\")));
        QCOMPARE(registry.GetString(kUser, QStringLiteral("software\\CORVANE\\über"),
                                    QStringLiteral("GRÖSSE")),
                 QString());  // "ß" and "SS" are different names, as in the registry
        QCOMPARE(registry.GetString(kUser, QStringLiteral("software\\CORVANE\\über"),
                                    QStringLiteral("GRÖßE")),
                 QStringLiteral("1"));
        // Writing through another spelling changes the same value and key.
        QVERIFY(registry.SetString(kUser, QStringLiteral("SOFTWARE\\CORVANE\\ÜBER\\New"), QString(),
                                   QStringLiteral("d")));
        QVERIFY(registry.SetString(kUser, QStringLiteral("software\\corvane\\über"),
                                   QStringLiteral("größe"), QStringLiteral("2")));
        QCOMPARE(registry.SubKeys(kUser, QStringLiteral("Software")),
                 (QStringList{"Corvane", "Microsoft"}));  // the seeded key is there too
        // Sub-keys keep the spelling they were created with, "Über", not the later spellings.
        QCOMPARE(registry.SubKeys(kUser, QStringLiteral("Software\\Corvane")), QStringList{"Über"});
        QCOMPARE(registry.SubKeys(kUser, QStringLiteral("Software\\Corvane\\Über")),
                 QStringList{"New"});
        // The value keeps its first spelling even though the last write used lower case.
        QCOMPARE(registry.ValueNames(kUser, QStringLiteral("software\\corvane\\über")),
                 QStringList{"Größe"});
        QCOMPARE(registry.GetString(kUser, QStringLiteral("Software\\Corvane\\Über"),
                                    QStringLiteral("Größe")),
                 QStringLiteral("2"));
        // "/" is part of a name, not a separator.
        QVERIFY(!registry.KeyExists(kUser, QStringLiteral("Software/Corvane")));
    }

    void keysAndDeletion()
    {
        CRegistry registry(NewFolder());
        QVERIFY(registry.CreateKey(kMachine, QStringLiteral("A\\B\\C")));
        QVERIFY(registry.KeyExists(kMachine, QStringLiteral("A")));
        QVERIFY(registry.KeyExists(kMachine, QStringLiteral("A\\B")));
        QVERIFY(!registry.KeyExists(kMachine, QStringLiteral("A\\C")));
        QVERIFY(!registry.KeyExists(kUser, QStringLiteral("A")));
        // CreateKey succeeds for a key that already exists, matched without regard to case.
        QVERIFY(registry.CreateKey(kMachine, QStringLiteral("a\\b\\c")));  // already there
        QVERIFY(registry.CreateKey(kMachine, QStringLiteral("A\\b\\D")));
        QVERIFY(registry.SetString(kMachine, QStringLiteral("A\\Zeta"), QStringLiteral("v"),
                                   QStringLiteral("1")));
        // An empty key lists the hive's top-level keys.
        QCOMPARE(registry.SubKeys(kMachine, QString()), QStringList{"A"});
        QCOMPARE(registry.SubKeys(kMachine, QStringLiteral("A")), (QStringList{"B", "Zeta"}));
        QCOMPARE(registry.SubKeys(kMachine, QStringLiteral("A\\B")), (QStringList{"C", "D"}));
        QCOMPARE(registry.SubKeys(kMachine, QStringLiteral("A\\B\\C")), QStringList());
        QCOMPARE(registry.SubKeys(kMachine, QStringLiteral("Nowhere")), QStringList());

        QVERIFY(!registry.DeleteKey(kMachine, QStringLiteral("A\\B")));  // has sub-keys
        QVERIFY(registry.KeyExists(kMachine, QStringLiteral("A\\B\\C")));
        QVERIFY(registry.DeleteKey(kMachine, QStringLiteral("a\\b\\c")));
        QVERIFY(!registry.KeyExists(kMachine, QStringLiteral("A\\B\\C")));
        QVERIFY(!registry.DeleteKey(kMachine, QStringLiteral("A\\B\\C")));  // gone
        // The hive root cannot be deleted.
        QVERIFY(!registry.DeleteKey(kMachine, QString()));

        QVERIFY(!registry.DeleteValue(kMachine, QStringLiteral("A\\Zeta"), QStringLiteral("x")));
        QVERIFY(registry.DeleteValue(kMachine, QStringLiteral("A\\ZETA"), QStringLiteral("V")));
        // Deleting a key's only value leaves the key in place.
        QVERIFY(!registry.DeleteValue(kMachine, QStringLiteral("A\\Zeta"), QStringLiteral("v")));
        QVERIFY(registry.KeyExists(kMachine, QStringLiteral("A\\Zeta")));
        QVERIFY(!registry.DeleteValue(kMachine, QStringLiteral("Nowhere"), QStringLiteral("v")));

        QVERIFY(registry.DeleteKey(kMachine, QStringLiteral("A\\Zeta")));
        QVERIFY(registry.DeleteKey(kMachine, QStringLiteral("A\\B\\D")));
        QVERIFY(registry.DeleteKey(kMachine, QStringLiteral("A\\B")));
        // Deleting children before parents, in this order, empties the hive completely.
        QVERIFY(registry.DeleteKey(kMachine, QStringLiteral("A")));
        QCOMPARE(registry.SubKeys(kMachine, QString()), QStringList());
    }

    void seededStartPage()
    {
        const QString folder = NewFolder();
        CRegistry registry(folder);
        const QString main = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main");
        // The path in upper case and the name in lower case still find the seeded start page in a
        // fresh user hive.
        QCOMPARE(registry.GetString(kUser, main.toUpper(), QStringLiteral("start page")),
                 QStringLiteral("about:blank"));
        // Reading a fresh hive is enough to write its file.
        QVERIFY(QFile::exists(folder + QStringLiteral("/HKEY_CURRENT_USER.ini")));
        // No seed targets the machine hive, so it has no Software key.
        QVERIFY(!registry.KeyExists(kMachine, QStringLiteral("Software")));

        // Seeds apply only to a new hive: a value the user changed stays.
        QVERIFY(registry.SetString(kUser, main, QStringLiteral("Start Page"),
                                   QStringLiteral("http://127.0.0.1/")));
        // A second registry on the same folder finds the hive file and does not seed it again.
        CRegistry again(folder);
        QCOMPARE(again.GetString(kUser, main, QStringLiteral("Start Page")),
                 QStringLiteral("http://127.0.0.1/"));

        // A seed added now applies only to hives created afterwards, such as those in the fresh
        // folder below.
        CRegistry::AddSeed(kMachine, QStringLiteral("Software\\Corvane\\Test"),
                           QStringLiteral("Seeded"), RegValue{RegType::Dword, QString(), 3, {}});
        CRegistry fresh(NewFolder());
        QCOMPARE(fresh.GetDword(kMachine, QStringLiteral("software\\corvane\\test"),
                                QStringLiteral("seeded")),
                 3u);
        // The machine hive of the first folder existed before the seed.
        QCOMPARE(registry.GetDword(kMachine, QStringLiteral("Software\\Corvane\\Test"),
                                   QStringLiteral("Seeded"), 99),
                 99u);
    }

    void instanceFolder()
    {
        // The default folder is derived from XDG_CONFIG_HOME, which the test environment must set.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty());
        QCOMPARE(CRegistry::Instance().Folder(), config + QStringLiteral("/Corvane/registry/"));
        const QString folder = NewFolder();
        CRegistry::SetInstanceFolder(folder);
        // SetInstanceFolder appends the trailing slash; an empty folder brings back the default.
        QCOMPARE(CRegistry::Instance().Folder(), folder + QLatin1Char('/'));
        QVERIFY(CRegistry::Instance().SetDword(kUser, QStringLiteral("X"), QStringLiteral("y"), 1));
        QVERIFY(QFile::exists(folder + QStringLiteral("/HKEY_CURRENT_USER.ini")));
        CRegistry::SetInstanceFolder(QString());
        QCOMPARE(CRegistry::Instance().Folder(), config + QStringLiteral("/Corvane/registry/"));
    }

    void hiveFileFormat()
    {
        const QString folder = NewFolder();
        CRegistry registry(folder);
        QVERIFY(registry.SetString(kMachine, QStringLiteral("Soft ware\\K"), QString(),
                                   QStringLiteral("a b")));
        QVERIFY(
            registry.SetDword(kMachine, QStringLiteral("Soft ware\\K"), QStringLiteral("@"), 5));
        QVERIFY(registry.SetMultiString(kMachine, QStringLiteral("Soft ware\\K"),
                                        QStringLiteral("M"), {"a", ""}));
        QFile file(folder + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each key and each of its parents gets a section; blanks in names are percent-encoded,
        // and the default value is written as "@" while a value named "@" becomes "%40". A type
        // prefix precedes the data, and each multi-string entry is followed by ';', so {"a", ""}
        // becomes "a;;". Every line ends in CR LF.
        QCOMPARE(file.readAll(), QByteArray("[Soft%20ware]\r\n"
                                            "[Soft%20ware\\K]\r\n"
                                            "@=sz:a%20b\r\n"
                                            "%40=dword:5\r\n"
                                            "M=multi:a;;\r\n"));
        QVERIFY(registry.SetMultiString(kMachine, QStringLiteral("Soft ware\\K"),
                                        QStringLiteral("M"), {}));
        // An empty list leaves only the prefix. The lookup with a lower-case section and key shows
        // that CPrivateProfile also matches without regard to case.
        QCOMPARE(CPrivateProfile::GetString(registry.HiveFile(kMachine),
                                            QStringLiteral("soft%20ware\\k"), QStringLiteral("m")),
                 QStringLiteral("multi:"));
    }

    // The hives hold the user's settings: their folder, made by the first
    // write, is readable by the user alone.
    void newFolderIsPrivate()
    {
        // Lies two levels below a folder that does not exist yet, so the first write must create
        // every level.
        const QString folder = NewFolder() + QStringLiteral("/Corvane/registry");
        CRegistry registry(folder);
        QVERIFY(registry.SetString(kUser, QStringLiteral("A"), QStringLiteral("b"),
                                   QStringLiteral("c")));
        // No group or other permission bits may be set on the created folder.
        QCOMPARE(QFileInfo(folder).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        QCOMPARE(registry.GetString(kUser, QStringLiteral("A"), QStringLiteral("b")),
                 QStringLiteral("c"));
    }

    void failedWrite()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The folder path names a regular file, so no hive can be created under it.
        CRegistry registry(blocker.fileName());
        QVERIFY(!registry.SetString(kUser, QStringLiteral("A"), QStringLiteral("b"),
                                    QStringLiteral("c")));
        QVERIFY(!registry.CreateKey(kUser, QStringLiteral("A")));
        // Failed writes leave nothing behind that a read could find.
        QVERIFY(!registry.KeyExists(kUser, QStringLiteral("A")));
        QCOMPARE(registry.GetString(kUser, QStringLiteral("A"), QStringLiteral("b")), QString());
    }
};

CORVANE_TEST_CLASS(RegistryTest)
#include "RegistryTest.moc"

/*
 * Tests the application settings store: its defaults and how values are read from and written to
 * the settings file, including names in any case, escaped line breaks, and lines the store does
 * not own, which survive a save. It also covers run counters and first-run markers, seeding the
 * data folder from the shipped default tree, moving an old groups folder, the randomly drawn
 * update weekday, and custom.ini with its removable-drive question. init gives each test a fresh
 * temporary root holding the program, data and registry folders, resets the store and writes the
 * shipped default tree. cleanup undoes every override and hook, so no setting carries over from
 * one test to the next.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/CustomIni.h"
#include "app/DataFolderSetup.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace {

// A failed QVERIFY inside this void helper returns only from the helper; the test goes on and
// fails at its next check.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(CorvaneTest::WriteTestFile(path, bytes));
}

QByteArray ReadFile(const QString& path)
{
    return CorvaneTest::ReadTestFile(path);
}

// These are all the group and other permission bits; a private data folder must have none of them.
constexpr QFileDevice::Permissions kOthersAndGroup =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Replacing the root deletes the previous test's folders, so each test starts with no
        // settings file, no data folder and an empty registry.
        m_root.reset(new QTemporaryDir);
        SetProgramFolderOverride(Program());
        SetDataFolderOverride(Data());
        CRegistry::SetInstanceFolder(m_root->path() + QStringLiteral("/registry"));
        ResetSettingsStore();
        SetMobileEdition(false);
        // The shipped default tree.
        WriteFile(Program() + QStringLiteral("default/appdata/Groups/Shipped.sgp"), "shipped");
        WriteFile(Program() + QStringLiteral("default/appdata/QuickSearch/menuorder.ini"), "old");
        WriteFile(Program() + QStringLiteral("default/appdata/QuickSearch/Engine.qseg"), "engine");
        WriteFile(Program() + QStringLiteral("default/appdata/AutoLogin/Site.atlg"), "login");
        WriteFile(Program() + QStringLiteral("default/appdata/Utilities/Tool.desktop"), "tool");
        WriteFile(Program() + QStringLiteral("default/menuorder_quicksearch.ini"), "shipped order");
    }
    void cleanup()
    {
        ResetSettingsStore();
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
        SetMobileEdition(false);
        SetRemovableDriveCheck(nullptr);
        SetWeekdayDraw(nullptr);
    }

    // Each row names a value and its default after LoadSettings runs on an empty data folder.
    void defaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("EnterComplete") << "EnterComplete" << QVariant("www.*.com");
        QTest::newRow("ShiftComplete") << "ShiftComplete" << QVariant("www.*.net");
        QTest::newRow("CtrlShiftComplete") << "CtrlShiftComplete" << QVariant("");
        QTest::newRow("HotKeyHideBrowser") << "HotKeyHideBrowser" << QVariant(1864);
        QTest::newRow("MaxTabLen") << "MaxTabLen" << QVariant(200);
        QTest::newRow("AutoSearchEnginePath") << "AutoSearchEnginePath" << QVariant("百度");
        QTest::newRow("UpdatePeriod") << "UpdatePeriod" << QVariant(3);
        QTest::newRow("BreakFavorites") << "BreakFavorites" << QVariant(-1);
        QTest::newRow("AutoSavePeriod") << "AutoSavePeriod" << QVariant(10);
        QTest::newRow("LockedHomepage") << "LockedHomepage" << QVariant("about:blank");
        QTest::newRow("LegacyCodePage") << "LegacyCodePage" << QVariant("windows-1252");
        QTest::newRow("UseIE7PageZoom") << "UseIE7PageZoom" << QVariant(1);
    }
    void defaults()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        LoadSettings();
        // Rows holding an int are compared through Int, and all others as strings.
        if (value.typeId() == QMetaType::Int) {
            QCOMPARE(AppSettings().Int(name), value.toInt());
        } else {
            QCOMPARE(AppSettings().String(name), value.toString());
        }
        // Values read at use have their defaults in the table too.
        QCOMPARE(GetInt(QStringLiteral("NormalExit"), 1), 1);
        QCOMPARE(AppSettings().String(QStringLiteral("FileTypes")),
                 QStringLiteral("*.htm;*.html;*.shtm;*.shtml;*.mht;*.txt;"));
    }

    void stringsKeepLineBreaksAndPinTheBackslash()
    {
        LoadSettings();
        // A CR LF inside a value is stored as the four characters \r\n, and the line itself ends
        // in a real CR LF.
        QVERIFY(PutString(QStringLiteral("SUUrl"), QStringLiteral("a\r\nb")));
        QVERIFY(ReadFile(SettingsFilePath()).contains("SUUrl=a\\r\\nb\r\n"));
        QCOMPARE(GetString(QStringLiteral("SUUrl")), QStringLiteral("a\r\nb"));
        // The backslash is not escaped, so "\n" in a path comes back as a line feed.
        QVERIFY(PutString(QStringLiteral("SUScript"), QStringLiteral("C:\\new")));
        QCOMPARE(GetString(QStringLiteral("SUScript")),
                 QStringLiteral("C:") + QChar('\n') + QStringLiteral("ew"));
    }

    void namesMatchInAnyCase()
    {
        // Both the section name and the value names are lowercase in the file. "150px" reads as
        // 150, so only the leading digits count.
        WriteFile(Data() + QStringLiteral("unit_app.ini"),
                  "[settings]\r\nautosearchatselect=0\r\nmaxtablen=150px\r\n");
        LoadSettings();
        QCOMPARE(GetInt(QStringLiteral("AutoSearchATSelect"), 1), 0);
        QCOMPARE(AppSettings().Int(QStringLiteral("MaxTabLen")), 150);
        QVERIFY(PutInt(QStringLiteral("AutoSearchAtSelect"), 1));
        const QByteArray file = ReadFile(SettingsFilePath());
        // Only one line holds the name, so PutInt rewrote the existing line in place using the
        // caller's spelling instead of adding a second line.
        QCOMPARE(file.count("utoSearch"), 1);
        QVERIFY(file.contains("AutoSearchAtSelect=1"));
    }

    void saveKeepsWhatItDoesNotOwn()
    {
        // This hand-written file has a comment line, a value the store does not know and a second
        // section, and all of them must survive a save.
        WriteFile(Data() + QStringLiteral("unit_app.ini"),
                  "; written by hand\r\n[Settings]\r\nUnknownValue=keep me\r\nAutoNew=0\r\n"
                  "\r\n[BarState-Bar0]\r\nBarID=59393\r\nVisible=1\r\n");
        LoadSettings();
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoNew")), 0);
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        // Written at use while the program runs; the save must not undo it.
        QVERIFY(PutInt(QStringLiteral("NormalExit"), 0));
        QVERIFY(SaveSettings());
        const QByteArray file = ReadFile(SettingsFilePath());
        // The save keeps the file's order and changes AutoNew in place on its own line.
        QVERIFY(
            file.startsWith("; written by hand\r\n[Settings]\r\nUnknownValue=keep me\r\n"
                            "AutoNew=1\r\n"));
        QVERIFY(file.contains("\r\n[BarState-Bar0]\r\nBarID=59393\r\nVisible=1\r\n"));
        // A value written by PutInt during the run survives SaveSettings instead of being
        // overwritten by the store's copy.
        QCOMPARE(GetInt(QStringLiteral("NormalExit"), 1), 0);
        // RunCount is 1 because LoadSettings counted this run on a file that had no count yet.
        QVERIFY(file.contains("RunCount=1\r\n"));
        // At-use values are not written by the save.
        QVERIFY(!file.contains("ConfirmCloseAll"));
    }

    void corruptFilesGiveDefaultsAndKeepTheirLines()
    {
        // Passing the length keeps the embedded NUL bytes. The junk also holds an unclosed section
        // header, a line without "=", and 3000 bytes of 0x9C.
        QByteArray junk("\x00\x01\xFF\xFEgarbage\r\n[Settings\r\nno equals sign\r\n", 40);
        junk += QByteArray(3000, '\x9C') + "\r\n[Settings]\r\nMaxTabLen=abc\r\n";
        WriteFile(Data() + QStringLiteral("unit_app.ini"), junk);
        WriteFile(Program() + QStringLiteral("custom.ini"), QByteArray("\xFF\x00\x01[General", 12));
        // Treating the drive as fixed lets ReadCustomIni settle the undecided value to 0 without
        // asking.
        SetRemovableDriveCheck([](const QString&) { return false; });
        ReadCustomIni();
        QCOMPARE(CustomIni().appDataInProgDir, 0);
        LoadSettings();
        QCOMPARE(AppSettings().Int(QStringLiteral("MaxTabLen")), 0);  // "abc" reads as 0
        QCOMPARE(AppSettings().String(QStringLiteral("EnterComplete")),
                 QStringLiteral("www.*.com"));
        QVERIFY(SaveSettings());
        const QByteArray saved = ReadFile(SettingsFilePath());
        // Lines the parser could not use are written back unchanged.
        QVERIFY(saved.contains("no equals sign\r\n"));
        QVERIFY(saved.contains("[Settings\r\n"));
        QVERIFY(saved.contains("EnterComplete=www.*.com\r\n"));
    }

    void saveFailureIsShownOnce()
    {
        LoadSettings();
        // The settings file's place is taken by a folder: nothing can be written.
        QFile::remove(SettingsFilePath());
        // Putting a folder in place of the settings file makes every write fail.
        QVERIFY(QDir().mkpath(SettingsFilePath()));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        QVERIFY(!SaveSettings());
        // The message names RunCount, the first value the save tried to write, and ends with a
        // line feed.
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("无法保存设置:RunCount\n配置路径:") +
                             SettingsFilePath() + QStringLiteral("\n请报告给作者!\n")});

        // A write at use shows it per call; strings without the last line feed.
        prompter.Script(PromptResult::Ok);
        QVERIFY(!PutString(QStringLiteral("SUUrl"), QStringLiteral("x")));
        QCOMPARE(prompter.AskedTexts().last(), QStringLiteral("无法保存设置:SUUrl\n配置路径:") +
                                                   SettingsFilePath() +
                                                   QStringLiteral("\n请报告给作者!"));
    }

    void runsAndFirstRunMarkers()
    {
        // For each run the test records the expected IsFirstRun, FirstInstall and RunCount. Run 0
        // is a first run: 1, 1, 1. Run 1 reloads the saved file: 0, 0, 2. Run 2 has no settings
        // file but the registry still holds FirstRun 0, which gives 0, 1, 1. The first run is
        // therefore tracked in the registry, and the first install in the file.
        struct Run
        {
            int firstRun;
            int firstInstall;
            int runCount;
        };
        const Run expected[] = {{1, 1, 1}, {0, 0, 2}, {0, 1, 1}};
        for (int run = 0; run < 3; ++run) {
            if (run == 2) {
                QVERIFY(QFile::remove(SettingsFilePath()));
                // A user's own group file must survive whatever seeding happens.
                WriteFile(Data() + QStringLiteral("Groups/Shipped.sgp"), "mine");
            }
            ResetSettingsStore();
            LoadSettings();
            QCOMPARE(int(AppSettings().IsFirstRun()), expected[run].firstRun);
            QCOMPARE(AppSettings().Int(QStringLiteral("FirstInstall")), expected[run].firstInstall);
            QCOMPARE(AppSettings().Int(QStringLiteral("RunCount")), expected[run].runCount);
            QVERIFY(SaveSettings());
            // The fallback of 99 tells a missing value apart from a stored 0.
            QCOMPARE(CRegistry::Instance().GetDword(RegHive::CurrentUser, RegistrySettingsKey(),
                                                    QStringLiteral("FirstRun"), 99),
                     0u);
            QCOMPARE(CPrivateProfile::GetInt(SettingsFilePath(), QStringLiteral("Settings"),
                                             QStringLiteral("FirstInstall"), 99),
                     0);
        }
        // Run 2 counts as a first install, yet the user's group file still has its own content.
        QCOMPARE(ReadFile(Data() + QStringLiteral("Groups/Shipped.sgp")), QByteArray("mine"));
    }

    void seeding()
    {
        // A first run on an existing data folder: the user's files stay.
        WriteFile(Data() + QStringLiteral("Groups/Shipped.sgp"), "mine");
        WriteFile(Data() + QStringLiteral("QuickSearch/MenuOrderW.ini"), "my order");
        // A first run on a data folder that already exists: existing files stay, and missing ones
        // come from default/appdata.
        PrepareDataFolder(true);
        QCOMPARE(ReadFile(Data() + QStringLiteral("Groups/Shipped.sgp")), QByteArray("mine"));
        QCOMPARE(ReadFile(Data() + QStringLiteral("QuickSearch/MenuOrderW.ini")),
                 QByteArray("my order"));
        QCOMPARE(ReadFile(Data() + QStringLiteral("QuickSearch/Engine.qseg")),
                 QByteArray("engine"));
        QCOMPARE(ReadFile(Data() + QStringLiteral("AutoLogin/Site.atlg")), QByteArray("login"));
        QCOMPARE(ReadFile(Data() + QStringLiteral("Utilities/Tool.desktop")), QByteArray("tool"));

        // Not a first run: only missing folders are seeded, the order file from
        // the shipped one first.
        QVERIFY(QDir(Data() + QStringLiteral("QuickSearch")).removeRecursively());
        QVERIFY(QFile::remove(Data() + QStringLiteral("AutoLogin/Site.atlg")));
        // QuickSearch is missing, so it is rebuilt, with the order taken from the shipped file.
        // AutoLogin exists with its file removed; it is not a missing folder, so Site.atlg stays
        // gone.
        PrepareDataFolder(false);
        QCOMPARE(ReadFile(Data() + QStringLiteral("QuickSearch/MenuOrderW.ini")),
                 QByteArray("shipped order"));
        QVERIFY(!QFile::exists(Data() + QStringLiteral("AutoLogin/Site.atlg")));

        // An order file in another letter case is the folder's order: a first
        // run adds no second one beside it.
        QVERIFY(QFile::remove(Data() + QStringLiteral("QuickSearch/MenuOrderW.ini")));
        // The test writes the order file with a differently cased name, to check that it is
        // matched regardless of case.
        WriteFile(Data() + QStringLiteral("QuickSearch/menuorderw.INI"), "copied order");
        PrepareDataFolder(true);
        QVERIFY(!QFile::exists(Data() + QStringLiteral("QuickSearch/MenuOrderW.ini")));
        QCOMPARE(ReadFile(Data() + QStringLiteral("QuickSearch/menuorderw.INI")),
                 QByteArray("copied order"));

        // A folder in another case counts as present.
        QVERIFY(QDir(Data() + QStringLiteral("Groups")).removeRecursively());
        // This runs on a case-sensitive file system, where "groups" and "Groups" are different
        // folders, yet the lowercase one still keeps "Groups" from being created.
        QVERIFY(QDir().mkpath(Data() + QStringLiteral("groups")));
        PrepareDataFolder(false);
        QVERIFY(!QFile::exists(Data() + QStringLiteral("Groups")));
    }

    // The data folder is the user's alone, and making it private first does
    // not keep a missing folder from getting its defaults.
    void dataFolderIsPrivate()
    {
        // The data folder does not exist yet, so this call both creates it and seeds it.
        QVERIFY(!QFile::exists(Data()));
        PrepareDataFolder(false);
        QCOMPARE(QFileInfo(Data()).permissions() & kOthersAndGroup, QFileDevice::Permissions());
        QCOMPARE(ReadFile(Data() + QStringLiteral("Groups/Shipped.sgp")), QByteArray("shipped"));

        // Opening the folder to group and others, then preparing it again, shows that
        // PrepareDataFolder also strips those bits from an existing folder.
        QVERIFY(QFile::setPermissions(Data(), QFileInfo(Data()).permissions() |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
        PrepareDataFolder(false);
        QCOMPARE(QFileInfo(Data()).permissions() & kOthersAndGroup, QFileDevice::Permissions());
    }

    void oldGroupsFolderMigrates()
    {
        WriteFile(Program() + QStringLiteral("groups/Work.sgp"), "old work");
        WriteFile(Program() + QStringLiteral("groups/Shared.sgp"), "old shared");
        WriteFile(Data() + QStringLiteral("Groups/Shared.sgp"), "mine");
        // Files from the old program-folder groups are copied into the data folder without
        // overwriting the user's own, and the old folder is renamed to groups.bak.
        MigrateOldGroupsFolder();
        QCOMPARE(ReadFile(Data() + QStringLiteral("Groups/Work.sgp")), QByteArray("old work"));
        QCOMPARE(ReadFile(Data() + QStringLiteral("Groups/Shared.sgp")), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(Program() + QStringLiteral("groups")));
        QVERIFY(QFileInfo(Program() + QStringLiteral("groups.bak/Work.sgp")).isFile());
    }

    // The rows fit weekday = draw * 7 / 32768 + 1 in integer arithmetic. 4681 * 7 = 32767 gives 1,
    // 4682 * 7 = 32774 gives 2, and 32767 gives 7.
    void updateWeekday_data()
    {
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("weekday");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("4681") << 4681 << 1;
        QTest::newRow("4682") << 4682 << 2;
        QTest::newRow("32767") << 32767 << 7;
    }
    void updateWeekday()
    {
        QFETCH(int, draw);
        QFETCH(int, weekday);
        // The hook replaces the random draw, so the chosen weekday is predictable.
        SetWeekdayDraw([draw] { return draw; });
        LoadSettings();
        QCOMPARE(AppSettings().Int(QStringLiteral("UpdateWeekday")), weekday);
        // Chosen once: a stored value stays.
        QVERIFY(PutInt(QStringLiteral("UpdateWeekday"), 5));
        // After the reload the stored 5 is read back and no new draw replaces it.
        ResetSettingsStore();
        LoadSettings();
        QCOMPARE(AppSettings().Int(QStringLiteral("UpdateWeekday")), 5);
    }

    void customIni()
    {
        // Undecided on a fixed disk: no question, 0 written back.
        SetRemovableDriveCheck([](const QString&) { return false; });
        WriteFile(Program() + QStringLiteral("custom.ini"), "[General]\r\nedition=Home\r\n");
        CRecordingPrompter prompter;
        ReadCustomIni();
        QCOMPARE(CustomIni().edition, QStringLiteral("Home"));
        QCOMPARE(CustomIni().appDataInProgDir, 0);
        QVERIFY(prompter.Asked().isEmpty());
        // The undecided setting is saved as 0 in custom.ini, so the question does not come up
        // again.
        QVERIFY(ReadFile(Program() + QStringLiteral("custom.ini")).contains("AppDataInProgDir=0"));
        QCOMPARE(GetDataFolder(), Data());

        // The mobile edition keeps its data inside the program folder.
        WriteFile(Program() + QStringLiteral("custom.ini"), "[General]\r\nAppDataInProgDir=1\r\n");
        ReadCustomIni();
        // With AppDataInProgDir=1, data and favorites move to appdata/ and favorites/ under the
        // program folder.
        QCOMPARE(GetDataFolder(), Program() + QStringLiteral("appdata/"));
        QCOMPARE(GetFavoritesFolder(), Program() + QStringLiteral("favorites/"));
        // The mobile edition flag stays on after ReadCustomIni, so it is cleared by hand before
        // the next case.
        SetMobileEdition(false);

        // On a removable drive the question is asked once; Yes moves the data.
        SetRemovableDriveCheck([](const QString&) { return true; });
        // This file proves that answering Yes moves the existing data into program/appdata/.
        WriteFile(Data() + QStringLiteral("alias.ini"), "mine");
        WriteFile(Program() + QStringLiteral("custom.ini"), "[General]\r\n");
        prompter.Script(PromptResult::Yes);
        ReadCustomIni();
        QCOMPARE(prompter.Asked().size(), 1);
        QVERIFY(prompter.Asked().first().text.startsWith(
            QStringLiteral("You've installed Corvane on a mobile disk.")));
        QCOMPARE(CustomIni().appDataInProgDir, 1);
        QCOMPARE(ReadFile(Program() + QStringLiteral("appdata/alias.ini")), QByteArray("mine"));
        QVERIFY(ReadFile(Program() + QStringLiteral("custom.ini")).contains("AppDataInProgDir=1"));
        // custom.ini now holds 1, so a second read asks nothing.
        ReadCustomIni();
        QCOMPARE(prompter.Asked().size(), 1);
    }

private:
    // Both paths end in a slash, so file paths are built by plain concatenation.
    QString Program() const { return m_root->path() + QStringLiteral("/program/"); }
    QString Data() const { return m_root->path() + QStringLiteral("/data/"); }
    std::unique_ptr<QTemporaryDir> m_root;
};

CORVANE_TEST_CLASS(SettingsTest)
#include "SettingsTest.moc"

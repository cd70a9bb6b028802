// Installing a skin a page offers: the maker's archive is downloaded and
// unpacked into the skin's folder (the program folder's when it takes files,
// else the data folder's) and loaded; a skin already here is asked about;
// failures are reported and leave no folder behind; hostile titles do nothing.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "ZipWriter.h"
#include "frame/MainFrame.h"
#include "frame/SkinFrame.h"
#include "frame/SkinInstaller.h"
#include "platform/Folders.h"

// Drives CSkinInstaller against a local test server that serves one prepared zip archive at
// /corvx/dlskin.php, with the program and data folders redirected into a fresh temporary root for
// each test. initTestCase builds the archive, routes requests by the title text they carry and
// points CORVANE_MAKER_HOME at the server. init and cleanup set and clear the folder overrides and
// the writable probe, so each test starts from empty folders. Tests count the server's requests
// before and after a call to see whether it downloaded, and read a recording prompter to see what
// the user was asked.
class SkinInstallWebTest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;
    // The zip bytes built once in initTestCase and served for every title that contains neither
    // "Missing" nor "Broken".
    QByteArray m_archive;
    // Replaced in init, so each test gets a new root with empty program and data folders.
    std::unique_ptr<QTemporaryDir> m_root;

    // Both paths end in a slash so callers can append "skins/<title>" directly.
    QString Program() const { return m_root->path() + QStringLiteral("/program/"); }
    QString Data() const { return m_root->path() + QStringLiteral("/data/"); }

private slots:
    void initTestCase()
    {
        // The zip file is only needed long enough to read its bytes, so it lives in a folder
        // removed when initTestCase returns.
        QTemporaryDir zipFolder;
        const QString zip = zipFolder.path() + QStringLiteral("/skin.zip");
        CZipEntry ini;
        ini.name = "skin.ini";
        // The tests compare this exact text byte for byte after unpacking, CRLF endings included.
        ini.data = "[General]\r\nFrameRect=default\r\nauthor=Served\r\n";
        QVERIFY(WriteTestZip(zip, {ini}));
        m_archive = CorvaneTest::ReadTestFile(zip);
        QVERIFY(m_server.Start());
        // One route serves every title, and the title sits in the request target's query, so a
        // substring picks the case: for example "?title=Missing" gets the 404.
        m_server.Route(QStringLiteral("/corvx/dlskin.php"), [this](const CTestHttpRequest& r) {
            if (r.target.contains("Missing")) {
                return CTestHttpResponse::Status(404);
            }
            if (r.target.contains("Broken")) {
                return CTestHttpResponse::Ok("not a zip archive", "application/zip");
            }
            return CTestHttpResponse::Ok(m_archive, "application/zip");
        });
        // Url(QString()) is the server's base address; installs then download from this server, as
        // the request targets checked in the tests show.
        qputenv("CORVANE_MAKER_HOME", m_server.Url(QString()).toUtf8());
    }
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir().mkpath(Program());
        QDir().mkpath(Data());
        SetProgramFolderOverride(Program());
        SetDataFolderOverride(Data());
    }
    void cleanup()
    {
        // An empty probe drops the one a test set, so it cannot carry over into the next test.
        CSkinInstaller::SetWritableProbe({});
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    // When the program folder is writable the skin must land there; when it is not, the skin goes
    // to the data folder.
    void aSkinIsDownloadedUnpackedAndLoaded_data()
    {
        QTest::addColumn<bool>("programWritable");
        QTest::newRow("program folder") << true;
        QTest::newRow("data folder") << false;
    }
    void aSkinIsDownloadedUnpackedAndLoaded()
    {
        QFETCH(bool, programWritable);
        // The probe gives the same answer for every path, so the row alone decides where the skin
        // lands.
        CSkinInstaller::SetWritableProbe([=](const QString&) { return programWritable; });
        CRecordingPrompter prompter;
        CMainFrame frame;
        UseFakeSites(frame);
        CSkinInstaller installer(frame.SkinFrame());
        // The server's request list keeps growing across tests, so only requests after this count
        // belong to this install.
        const int before = m_server.Requests().size();
        QVERIFY(installer.InstallSkin(QStringLiteral("Blue Sky")));
        const QList<CTestHttpRequest> requests = m_server.Requests().mid(before);
        QCOMPARE(requests.size(), 1);
        // The space in "Blue Sky" reaches the server percent-encoded as %20.
        QCOMPARE(requests.constFirst().target, QByteArray("/corvx/dlskin.php?title=Blue%20Sky"));
        const QString folder =
            (programWritable ? Program() : Data()) + QStringLiteral("skins/Blue Sky");
        QCOMPARE(CorvaneTest::ReadTestFile(folder + QStringLiteral("/skin.ini")),
                 QByteArray("[General]\r\nFrameRect=default\r\nauthor=Served\r\n"));
        QCOMPARE(frame.SkinFrame().Name(), QStringLiteral("Blue Sky"));
        // Loading the skin makes the main window frameless, and a fresh install asks no question.
        QVERIFY(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(prompter.Asked().isEmpty());
    }

    void aSkinAlreadyHereIsAskedAbout()
    {
        // The skin already exists only in the data folder, and its author differs from the served
        // archive's so a later download can be told apart.
        QVERIFY(CorvaneTest::WriteTestFile(Data() + QStringLiteral("skins/Local/skin.ini"),
                                           "[General]\r\nauthor=Old\r\n"));
        CMainFrame frame;
        UseFakeSites(frame);
        CSkinInstaller installer(frame.SkinFrame());
        CRecordingPrompter prompter;
        const int before = m_server.Requests().size();

        // Cancel aborts: the install returns false and no skin is loaded.
        prompter.Script(PromptResult::Cancel);
        QVERIFY(!installer.InstallSkin(QStringLiteral("Local")));
        QCOMPARE(frame.SkinFrame().Name(), QString());

        // No keeps the copy already here: the skin loads from it and the server gets no request.
        prompter.Script(PromptResult::No);
        QVERIFY(installer.InstallSkin(QStringLiteral("Local")));
        QCOMPARE(frame.SkinFrame().Name(), QStringLiteral("Local"));
        QCOMPARE(m_server.Requests().size(), before);

        // Yes downloads again into the folder the skin loads from.
        prompter.Script(PromptResult::Yes);
        QVERIFY(installer.InstallSkin(QStringLiteral("Local")));
        QCOMPARE(m_server.Requests().size(), before + 1);
        // The served archive's author now replaces the old one where the skin already lived, and
        // nothing is created in the program folder.
        QVERIFY(CorvaneTest::ReadTestFile(Data() + QStringLiteral("skins/Local/skin.ini"))
                    .contains("author=Served"));
        QVERIFY(!QFileInfo::exists(Program() + QStringLiteral("skins/Local")));
        // Each of the three calls asked once, and the question offered Yes, No and Cancel.
        QCOMPARE(prompter.Asked().size(), 3);
        QCOMPARE(prompter.Asked().constFirst().buttons, PromptButtons::YesNoCancel);
    }

    void aFailedDownloadLeavesNoFolder()
    {
        CMainFrame frame;
        UseFakeSites(frame);
        CSkinInstaller installer(frame.SkinFrame());
        CRecordingPrompter prompter;
        // Default answers let the error messages be shown without a scripted reply.
        prompter.AnswerAllWithDefault();
        // The route answers any title containing "Missing" with a 404.
        QVERIFY(!installer.InstallSkin(QStringLiteral("Missing")));
        QVERIFY(prompter.AskedTexts().contains(QStringLiteral("Failed to download skin!")));
        // The failed install leaves no skins/Missing folder and loads no skin.
        QVERIFY(!QFileInfo::exists(Program() + QStringLiteral("skins/Missing")));
        QCOMPARE(frame.SkinFrame().Name(), QString());

        // An archive that does not unpack: reported, no folder, the skin kept.
        QVERIFY(!installer.InstallSkin(QStringLiteral("Broken")));
        QVERIFY(
            prompter.AskedTexts().contains(QStringLiteral("Failed to unpack skin zip archive!")));
        QVERIFY(!QFileInfo::exists(Program() + QStringLiteral("skins/Broken")));
        QCOMPARE(frame.SkinFrame().Name(), QString());
    }

    void hostileTitlesDoNothing()
    {
        CMainFrame frame;
        UseFakeSites(frame);
        CSkinInstaller installer(frame.SkinFrame());
        CRecordingPrompter prompter;
        const int before = m_server.Requests().size();
        // The titles are: empty, the dot names, both path separators, a drive-style colon, a
        // newline, an embedded NUL and a 256-character name. Each must be refused before any
        // request or prompt.
        for (const QString& title :
             QStringList{QString(), QStringLiteral("."), QStringLiteral(".."),
                         QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                         QStringLiteral("C:x"), QStringLiteral("x\ny"),
                         QString(QStringLiteral("x") + QChar(0) + QStringLiteral("y")),
                         QString(256, QLatin1Char('a'))}) {
            QVERIFY(!installer.InstallSkin(title));
        }
        // An unchanged count shows that no title reached the server.
        QCOMPARE(m_server.Requests().size(), before);
        QVERIFY(prompter.Asked().isEmpty());
        // Hidden entries are listed too. The root must hold only the two folders init made, so
        // nothing, for example from "../x", was written beside them.
        QCOMPARE(
            QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"data", "program"}));
        // Nor may anything appear inside the program folder, not even an empty skins folder.
        QCOMPARE(QDir(Program()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

CORVANE_TEST_CLASS(SkinInstallWebTest)
#include "SkinInstallWebTest.moc"

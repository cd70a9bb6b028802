// Skins on the real engine: a page keeps its content while the window's skin
// changes, and a page's link to cvcmd://installskin/<title> installs the
// maker's skin.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "ZipWriter.h"
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "frame/SkinFrame.h"
#include "frame/SkinInstaller.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"
#include "view/WebEngineControl.h"

// Tests skins inside a full main window on the real web engine, using a test profile and a local
// test server, with the program folder redirected into a temporary folder. initTestCase serves a
// plain page, a page whose link uses the cvcmd install address, and one zip archive for every
// download. init builds and shows a fresh frame. Its view services carry a CSkinInstaller bound to
// that frame's skin frame, and a probe reports every folder as writable. cleanup destroys the
// frame and flushes deleted pages before it clears the probe and the folder override.
class SkinPageWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    QByteArray m_archive;
    std::unique_ptr<CMainFrame> m_frame;

    QString Program() const { return m_dir.path() + QStringLiteral("/program/"); }

private slots:
    void initTestCase()
    {
        // m_dir is the base for both the profile and the program folder.
        QVERIFY(m_dir.isValid());
        // Called once, before init creates any frame or page.
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path() + QStringLiteral("/profile"));
        QTemporaryDir zipFolder;
        CZipEntry ini;
        ini.name = "skin.ini";
        // Only skin.ini's presence is checked after an install, so the archive needs no other
        // file.
        ini.data = "[General]\r\nFrameRect=default\r\n";
        QVERIFY(WriteTestZip(zipFolder.path() + QStringLiteral("/s.zip"), {ini}));
        m_archive = CorvaneTest::ReadTestFile(zipFolder.path() + QStringLiteral("/s.zip"));
        QVERIFY(m_server.Start());
        m_server.Route("/page.html",
                       CTestHttpResponse::Ok("<html><head><title>Kept</title></head><body>"
                                             "<p id=p>content</p></body></html>"));
        m_server.Route("/offer.html",
                       CTestHttpResponse::Ok("<html><head><title>Offer</title></head><body>"
                                             "<a id=a href='cvcmd://installskin/Blue%2520Sky'>"
                                             "Install</a></body></html>"));
        // Every download gets the same archive, whatever the title.
        m_server.Route("/corvx/dlskin.php", CTestHttpResponse::Ok(m_archive, "application/zip"));
        qputenv("CORVANE_MAKER_HOME", m_server.Url(QString()).toUtf8());
        QDir().mkpath(Program());
    }
    void init()
    {
        SetProgramFolderOverride(Program());
        // Every path reads as writable, so installs land in the program folder, which is where
        // aPageLinkInstallsASkin looks for skin.ini.
        CSkinInstaller::SetWritableProbe([](const QString&) { return true; });
        m_frame = std::make_unique<CMainFrame>();
        CViewServices services = CViewServices::Defaults();
        // The installer is shared through the view services, so a page's link can reach the same
        // skin frame the test checks.
        services.skins = std::make_shared<CSkinInstaller>(m_frame->SkinFrame());
        m_frame->SetViewServices(services);
        m_frame->resize(1000, 700);
        m_frame->show();
        // The window must be exposed before pages load and skins switch.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup()
    {
        // The frame is destroyed first, and the pages it left for deferred deletion are flushed
        // before the overrides are cleared.
        m_frame.reset();
        FlushDeletedPages();
        CSkinInstaller::SetWritableProbe({});
        SetProgramFolderOverride(QString());
    }

    void aPageKeepsItsContentWhileTheSkinChanges()
    {
        QDir().mkpath(Program() + QStringLiteral("skins"));
        // QFile::link fails when the link name already exists, so any link left by an earlier run
        // is removed first.
        QFile::remove(Program() + QStringLiteral("skins/defskin"));
        QVERIFY(QFile::link(QStringLiteral(CORVANE_SOURCE_DIR "/data/skins/defskin"),
                            Program() + QStringLiteral("skins/defskin")));
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/page.html")));
        CCorvaneView* view = m_frame->ActiveView();
        QVERIFY(view);
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Kept"); }));
        // Requests for the page so far; an equal count after both skin changes shows the page was
        // not reloaded.
        const int before = m_server.Requests(QStringLiteral("/page.html")).size();
        QVERIFY(m_frame->SkinFrame().LoadSkin(QStringLiteral("defskin")));
        QVERIFY(m_frame->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Gives the engine time to react to the window change before the next switch.
        QTest::qWait(300);
        // An empty name goes back to no skin.
        QVERIFY(m_frame->SkinFrame().LoadSkin(QString()));
        QTest::qWait(300);
        QCOMPARE(m_server.Requests(QStringLiteral("/page.html")).size(), before);
        QCOMPARE(view->Title(), QStringLiteral("Kept"));
        // The paragraph's text still in the DOM shows that the page kept its content, not only its
        // title.
        const QVariant text = EvaluateInPage(
            *view->Control(), QStringLiteral("document.getElementById('p').textContent"));
        QCOMPARE(text.toString(), QStringLiteral("content"));
    }

    void aPageLinkInstallsASkin()
    {
        CRecordingPrompter prompter;
        // With default answers no prompt can block, and the empty Asked list at the end shows that
        // none was shown.
        prompter.AnswerAllWithDefault();
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/offer.html")));
        CCorvaneView* view = m_frame->ActiveView();
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Offer"); }));
        // Clicking the link inside the page, rather than opening its address from the test, sends
        // the install through the page's own navigation.
        EvaluateInPage(*view->Control(), QStringLiteral("document.getElementById('a').click()"));
        // Waits for the download first and then for the skin to load, since loading follows
        // unpacking.
        QVERIFY(WaitUntil(
            [&] { return !m_server.Requests(QStringLiteral("/corvx/dlskin.php")).isEmpty(); }));
        QVERIFY(
            WaitUntil([&] { return m_frame->SkinFrame().Name() == QLatin1String("Blue Sky"); }));
        const QList<CTestHttpRequest> requests =
            m_server.Requests(QStringLiteral("/corvx/dlskin.php"));
        // The click led to exactly one download.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.constFirst().target, QByteArray("/corvx/dlskin.php?title=Blue%20Sky"));
        QVERIFY(QFileInfo::exists(Program() + QStringLiteral("skins/Blue Sky/skin.ini")));
        QVERIFY(prompter.Asked().isEmpty());
    }
};

CORVANE_TEST_CLASS(SkinPageWebTest)
#include "SkinPageWebTest.moc"

// Page downloads in dialog 301 on the real engine: one progress window, the
// running download counted for the exit step, Cancel leaving nothing, and a
// download that outlives its site.

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "app/DownloadTracker.h"
#include "view/EngineSchemes.h"
#include "view/WebEngineControl.h"

namespace {

// Collects the visible top-level widgets with the given object name. Hidden ones are left out,
// which is what the hide/show steps of the last test count on.
QList<QWidget*> ShownWindows(const QString& name)
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            shown.append(widget);
        }
    }
    return shown;
}

// True when any visible top-level progress dialog exists. The first test uses it to require that
// dialog 301 is the only progress window.
bool AnyProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

// A body of `size` bytes of 'd', sent as an attachment so the engine downloads it instead of
// showing it. It goes out in chunks of trickleBytes: file.bin takes 12 chunks of 1000 bytes 100 ms
// apart, and slow.bin takes 200 chunks 300 ms apart, long enough to cancel mid-way.
CTestHttpResponse Attachment(int size, int trickleMs, const QByteArray& name)
{
    CTestHttpResponse response =
        CTestHttpResponse::Ok(QByteArray(size, 'd'), "application/octet-stream")
            .WithHeader("Content-Disposition", "attachment; filename=\"" + name + "\"");
    response.trickleBytes = 1000;
    response.trickleMs = trickleMs;
    return response;
}

}  // namespace

class PageDownloadWebTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;
    QTemporaryDir m_folder;
    std::unique_ptr<QWidget> m_main;  // the main window ...
    QPointer<QWidget> m_site;         // ... and a site in it
    // Owned by m_site through its Qt parent. It is set to null in the last test once the site is
    // deleted.
    CWebEngineControl* m_control = nullptr;

    // Deleting through the QPointer does nothing once the site is gone. Each test then downloads
    // from a new site with its own control.
    void NewSite()
    {
        delete m_site;
        m_site = new QWidget(m_main.get());
        m_site->resize(600, 400);
        m_control = new CWebEngineControl(m_site);
        m_site->show();
    }
    QString Saved(const QString& name) const { return m_folder.filePath(name); }

private slots:
    void initTestCase()
    {
        RegisterEngineSchemes();
        QVERIFY(m_server.Start());
        QVERIFY(m_folder.isValid());
        m_server.Route("/file.bin", Attachment(12000, 100, "file.bin"));
        m_server.Route("/slow.bin", Attachment(200000, 300, "slow.bin"));
        // Each save is given the suggested file's name inside the temporary folder, which is where
        // Saved() looks.
        CWebEngineControl::SetSaveFileChooser(
            [this](const QString& suggested) { return Saved(QFileInfo(suggested).fileName()); });
        m_main = std::make_unique<QWidget>();
        m_main->resize(700, 500);
        m_main->show();
    }
    void cleanupTestCase()
    {
        // Cleared before the main window goes, since the chooser lambda captures this test object.
        CWebEngineControl::SetSaveFileChooser(nullptr);
        m_main.reset();
    }

    void downloadShowsDialog301AndCounts()
    {
        NewSite();
        QVERIFY(m_control->Navigate2(m_server.Url("/file.bin")));
        // Exactly one dialog 301 must appear, titled with the file name.
        QVERIFY(WaitUntil([] { return ShownWindows("301").size() == 1; }));
        QWidget* dialog = ShownWindows("301").first();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("file.bin"));
        QVERIFY(!AnyProgressDialog());
        QVERIFY(CDownloadTracker::Instance().AnyRunning());
        // The bar must reach the full size, 12000, as its maximum and show some progress.
        auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("1122"));
        QVERIFY(WaitUntil([&] { return bar->maximum() == 12000 && bar->value() > 0; }));
        // The tracker must stop counting the finished download, after which the dialog closes on
        // its own and the saved file holds all 12000 bytes.
        QVERIFY(WaitUntil([] { return !CDownloadTracker::Instance().AnyRunning(); }));
        QVERIFY(WaitUntil([] { return ShownWindows("301").isEmpty(); }));
        QCOMPARE(CorvaneTest::ReadTestFile(Saved("file.bin")), QByteArray(12000, 'd'));
    }

    void cancelLeavesNothing()
    {
        NewSite();
        QVERIFY(m_control->Navigate2(m_server.Url("/slow.bin")));
        QVERIFY(WaitUntil([] { return ShownWindows("301").size() == 1; }));
        QVERIFY(CDownloadTracker::Instance().AnyRunning());
        // Lets part of the slow file arrive before the click, so the download is genuinely in
        // progress.
        Pump(500);
        // Clicking the dialog's button named "2" must end the download and close the dialog.
        ShownWindows("301").first()->findChild<QPushButton*>(QStringLiteral("2"))->click();
        QVERIFY(WaitUntil([] { return !CDownloadTracker::Instance().AnyRunning(); }));
        QVERIFY(WaitUntil([] { return ShownWindows("301").isEmpty(); }));
        // Waits again before listing: no file whose name starts with "slow" may remain in the
        // folder, partial ones included.
        Pump(500);
        const QStringList left =
            QDir(m_folder.path()).entryList({QStringLiteral("slow*")}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }

    void downloadOutlivesItsSite()
    {
        // Removes the first test's file so the final check reads only this download's result.
        QFile::remove(Saved("file.bin"));
        NewSite();
        QVERIFY(m_control->Navigate2(m_server.Url("/file.bin")));
        QVERIFY(WaitUntil([] { return ShownWindows("301").size() == 1; }));
        delete m_site;  // the site closes, its page with it
        m_control = nullptr;
        // Even after the site and its page are gone, the download must stay running and its dialog
        // stay shown.
        FlushDeletedPages();
        QVERIFY(CDownloadTracker::Instance().AnyRunning());
        QCOMPARE(ShownWindows("301").size(), 1);
        // The exit step hides the main window: the dialog goes with it and
        // comes back when the window does.
        m_main->hide();
        QVERIFY(ShownWindows("301").isEmpty());
        QVERIFY(CDownloadTracker::Instance().AnyRunning());
        m_main->show();
        QCOMPARE(ShownWindows("301").size(), 1);
        // Hidden again while the file finishes. The dialog closes when the download ends, so the
        // final show brings nothing back.
        m_main->hide();
        QVERIFY(WaitUntil([&] {
            return CorvaneTest::ReadTestFile(Saved("file.bin")) == QByteArray(12000, 'd');
        }));
        QVERIFY(WaitUntil([] { return !CDownloadTracker::Instance().AnyRunning(); }));
        QVERIFY(WaitUntil([] { return ShownWindows("301").isEmpty(); }));
        m_main->show();
        QVERIFY(ShownWindows("301").isEmpty());  // closed when it ended, not shown again
    }
};

CORVANE_TEST_CLASS(PageDownloadWebTest)

#include "PageDownloadWebTest.moc"

// The popup blocker as a new user meets it: a page that opens a window on
// load shows alone; with the blocker switched off the window opens too.

#include <QFile>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class PopupBlockerE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

    QString Url(const char* path) const { return m_server.Url(QString::fromLatin1(path)); }
    // True when any listed page's address begins with the popup's address, so an address that adds
    // a query or fragment still counts.
    bool ListsPopup(const CE2EProgram& program) const
    {
        for (const CE2EPage& page : program.Pages()) {
            if (page.url.startsWith(Url("/popup.html"))) {
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        // The opener calls window.open from its load handler, the kind of window the blocker is
        // expected to stop.
        m_server.Route(QStringLiteral("/onload.html"),
                       CTestHttpResponse::Ok(E2EPage("Opener",
                                                     "<script>window.onload = function() { "
                                                     "window.open('/popup.html'); };</script>")));
        m_server.Route(QStringLiteral("/popup.html"), CTestHttpResponse::Ok(E2EPage("Popup")));
    }

    void aWindowOpenedOnLoadIsBlocked()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString opener = Url("/onload.html");
        QVERIFY(program.Start({QStringLiteral("-nosp"), opener}));
        QVERIFY2(program.WaitForPage(opener, QStringLiteral("Opener")),
                 qPrintable(program.Output()));
        // One second gives a popup opened on load the time to appear before its absence is
        // checked.
        QTest::qWait(1000);
        QVERIFY(!ListsPopup(program));
        // The pages besides the maker's page a new user gets: the opener alone.
        QStringList pages;
        for (const CE2EPage& page : program.Pages()) {
            // The maker's page is left out of the comparison, since a new user's start may show
            // it; what remains must be the opener alone.
            if (!page.url.startsWith(Url("/corvx/"))) {
                pages.append(page.url);
            }
        }
        QCOMPARE(pages, QStringList{opener});
        QVERIFY(program.Asked().isEmpty());
        QCOMPARE(program.Stop(), 0);
        // Nothing changed the lists: no filter.dat is written.
        QVERIFY(!QFile::exists(program.DataFolder() + QStringLiteral("filter.dat")));
    }

    void withTheBlockerOffTheWindowOpens()
    {
        CE2EProgram program(m_server.Url(QString()));
        // AutoClosePopup 0 switches the blocker off; the popup must then load, and the opener must
        // still be listed beside it.
        program.SetSetting(QStringLiteral("AutoClosePopup"), 0);
        const QString opener = Url("/onload.html");
        QVERIFY(program.Start({QStringLiteral("-nosp"), opener}));
        QVERIFY2(program.WaitForPage(opener, QStringLiteral("Opener")),
                 qPrintable(program.Output()));
        QVERIFY(program.WaitForPage(Url("/popup.html"), QStringLiteral("Popup")));
        QVERIFY(program.Lists(opener));
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(PopupBlockerE2ETest)
#include "PopupBlockerE2ETest.moc"

// Addresses and commands handed over by a second start, as a user's other
// programs hand them: the external-link rule chooses the site, a script
// address never opens one, and a command file opens each of its addresses.

#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class SiteWindowsE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
        m_server.Route(QStringLiteral("/b.html"), CTestHttpResponse::Ok(E2EPage("Page B")));
    }

    // Rows for a new site (1) and the current site (0); newWindow is also the number of pages the
    // hand-over adds.
    void handedOverAddressesFollowTheExternalLinkRule_data()
    {
        QTest::addColumn<int>("newWindow");
        QTest::newRow("new site") << 1;
        QTest::newRow("current site") << 0;
    }
    void handedOverAddressesFollowTheExternalLinkRule()
    {
        QFETCH(int, newWindow);
        CE2EProgram program(m_server.Url(QString()));
        // AutoNew is set to the opposite of the external-link rule, so the outcome shows the rule,
        // not the typed-address choice, decided where the page opens.
        program.SetSetting(QStringLiteral("AutoNew"), 1 - newWindow);
        program.SetSetting(QStringLiteral("OpenExtLinksInNewWin"), newWindow);
        QVERIFY(program.Start());
        const QString maker = m_server.Url(QStringLiteral("/corvx/"));
        QVERIFY(program.WaitForPage(maker, QStringLiteral("Maker")));
        const qsizetype before = program.Pages().size();

        const QString a = m_server.Url(QStringLiteral("/a.html"));
        QCOMPARE(program.HandOver({a}), 0);
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        // With a new site there is one page more and the maker's page stays, for example 1 page
        // before and 2 after; with the current site the count is unchanged and the maker's page is
        // replaced.
        QCOMPARE(program.Pages().size(), before + newWindow);
        QCOMPARE(program.Lists(maker), newWindow == 1);

        // A script address runs in the current site and never opens one.
        const qsizetype now = program.Pages().size();
        QCOMPARE(program.HandOver({QStringLiteral("javascript:void(document.title='RanHere')")}),
                 0);
        // The script sets the title of the page in front, so seeing a titled "RanHere" shows it
        // ran there.
        QVERIFY(program.WaitForPage(a, QStringLiteral("RanHere")));
        QCOMPARE(program.Pages().size(), now);
        // No other page may carry the script's title.
        for (const CE2EPage& page : program.Pages()) {
            QVERIFY2(page.url == a || page.title != QLatin1String("RanHere"), qPrintable(page.url));
        }
        // The stored choice for typed addresses is the user's own.
        QCOMPARE(program.Stop(), 0);
        // AutoNew must come back as set, 0 for the new-site row and 1 for the current-site row;
        // the hand-overs did not overwrite it.
        QCOMPARE(program.SettingInt(QStringLiteral("AutoNew")), 1 - newWindow);
    }

    void aHandedOverCommandFileOpensItsAddresses()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoNew"), 1);
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QTemporaryDir dir;
        // The command file's name contains a space, and each of its addresses ends with CRLF.
        const QString commands = dir.path() + QStringLiteral("/two sites.cvcm");
        QVERIFY(
            PlantFile(commands, (m_server.Url(QStringLiteral("/a.html")) + QStringLiteral("\r\n") +
                                 m_server.Url(QStringLiteral("/b.html")) + QStringLiteral("\r\n"))
                                    .toUtf8()));
        QCOMPARE(program.HandOver({commands}), 0);
        QVERIFY(
            program.WaitForPage(m_server.Url(QStringLiteral("/a.html")), QStringLiteral("Page A")));
        QVERIFY(
            program.WaitForPage(m_server.Url(QStringLiteral("/b.html")), QStringLiteral("Page B")));
        // The command file opened both pages in the running browser without leaving a second
        // browser behind.
        QCOMPARE(program.RunningBrowsers(), 1);
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(SiteWindowsE2ETest)
#include "SiteWindowsE2ETest.moc"

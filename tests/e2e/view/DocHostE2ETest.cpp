// A page's questions as a new user meets them: a page that throws keeps
// running with no box in the way, an alert appears under the program's name,
// and a user who switched page scripts off gets the page without them.

#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

namespace {

// Throws, then sets its title and asks the server for /script-ran.
const char kThrowBody[] =
    "<p>Throws once.</p>"
    "<script>function fail() { return x; } fail();</script>"
    "<script>document.title = 'alive'; fetch('/script-ran');</script>";

}  // namespace

class DocHostE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/throw.html"),
                       CTestHttpResponse::Ok(E2EPage("static", kThrowBody)));
        m_server.Route(QStringLiteral("/script-ran"), CTestHttpResponse::Ok("ran", "text/plain"));
        m_server.Route(QStringLiteral("/alert.html"),
                       CTestHttpResponse::Ok(E2EPage(
                           "before", "<script>alert('hi'); document.title = 'after';</script>")));
    }

    void aThrowingPageRunsOnAndAnAlertIsTheProgramsBox()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString page = m_server.Url(QStringLiteral("/throw.html"));
        QVERIFY(program.Start({QStringLiteral("-nosp"), page}));
        QVERIFY2(program.WaitForPage(page, QStringLiteral("alive")), qPrintable(program.Output()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.Requests(QStringLiteral("/script-ran")).isEmpty(),
                                 10000);
        QVERIFY(program.Asked().isEmpty());  // errors are silent for a new user

        const QString alert = m_server.Url(QStringLiteral("/alert.html"));
        QCOMPARE(program.HandOver({alert}), 0);
        QVERIFY(program.WaitForPage(alert, QStringLiteral("after")));
        QCOMPARE(program.Asked(), QStringList{QStringLiteral("Corvane | hi | OK | OK")});
        QCOMPARE(program.Stop(), 0);
    }

    void scriptsSwitchedOffKeepTheStaticPage()
    {
        m_server.ClearRequests();
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("DCNoScript"), 1);
        const QString page = m_server.Url(QStringLiteral("/throw.html"));
        QVERIFY(program.Start({QStringLiteral("-nosp"), page}));
        QVERIFY(program.WaitForPage(page, QStringLiteral("static")));
        QTest::qWait(1500);
        QVERIFY(program.WaitForPage(page, QStringLiteral("static"), 1000));
        QVERIFY(m_server.Requests(QStringLiteral("/script-ran")).isEmpty());
        QVERIFY(!m_server.Requests(QStringLiteral("/throw.html")).isEmpty());
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(DocHostE2ETest)
#include "DocHostE2ETest.moc"

// Quick search in the running program, as a new user meets it: the first
// start seeds the engines and their order without fetching anything but the
// first-run page, and words handed to a running browser search with the
// chosen engine.

#include <QDir>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class QuickSearchE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/s"), CTestHttpResponse::Ok(E2EPage("Results")));
    }

    void aFirstStartSeedsTheEngines()
    {
        CE2EProgram program(m_server.Url(QString()));
        // Requests are cleared before the start, so the loop at the end sees only what this first
        // run fetched.
        m_server.ClearRequests();
        QVERIFY(program.Start());
        QVERIFY(program.WaitReady());
        const QDir engines(program.DataFolder() + QStringLiteral("QuickSearch"));
        const QStringList files = engines.entryList({QStringLiteral("*.qseg")}, QDir::Files);
        // At least five engine files must be seeded. On failure, the message lists the file names
        // that were found.
        QVERIFY2(files.size() >= 5, qPrintable(files.join(QStringLiteral(", "))));
        QVERIFY(files.contains(QStringLiteral("Google.qseg")));
        QVERIFY(engines.exists(QStringLiteral("MenuOrderW.ini")));
        QCOMPARE(program.Stop(), 0);
        // Every request the first run made must lie under /corvx/. Any engine or other fetch would
        // show up here, with its target in the failure message.
        for (const CTestHttpRequest& request : m_server.Requests()) {
            QVERIFY2(request.Path().startsWith(QLatin1String("/corvx/")),
                     request.target.constData());
        }
    }

    void wordsHandedOverSearchWithTheChosenEngine()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString engine = program.Home() + QStringLiteral("/local.qseg");
        QVERIFY(PlantFile(
            engine,
            ("[General]\r\nurl=" + m_server.Url(QStringLiteral("/s?q=$key")) + "\r\n").toUtf8()));
        // AutoSearchEnginePath points at a planted engine whose url template sends $key to this
        // server's /s route.
        program.SetSetting(QStringLiteral("AutoSearchEnginePath"), engine);
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        // Requests are cleared after the start, so only the search caused by the hand-over is
        // counted.
        m_server.ClearRequests();
        QCOMPARE(program.HandOver({QStringLiteral("two words")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.Requests(QStringLiteral("/s")).isEmpty(), 20000);
        // The two words fill the $key place, with the space percent-encoded as %20.
        QCOMPARE(m_server.Requests(QStringLiteral("/s")).constFirst().target,
                 QByteArray("/s?q=two%20words"));
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(QuickSearchE2ETest)
#include "QuickSearchE2ETest.moc"

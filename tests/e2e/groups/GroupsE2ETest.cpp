// Site groups and sessions in the running program: a group file given on the
// command line opens its sites; the sites open at exit come back at the next
// start; a crash leaves an autosave that the next start offers to restore.

#include <QFile>
#include <QSet>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class GroupsE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

    QStringList Addresses() const
    {
        return {m_server.Url(QStringLiteral("/a.html")), m_server.Url(QStringLiteral("/b.html")),
                m_server.Url(QStringLiteral("/c.html"))};
    }
    // The sites of a first start that was given the group: the group's, then
    // the product home page that every first run opens.
    QStringList FirstRunSites() const
    {
        return Addresses() << m_server.Url(QStringLiteral("/corvx/"));
    }
    static QByteArray Lines(const QStringList& lines)
    {
        return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }
    // The addresses of the open web pages but the product home page.
    QSet<QString> WebPages(const CE2EProgram& program) const
    {
        QSet<QString> urls;
        for (const CE2EPage& page : program.Pages()) {
            if (page.url.startsWith(QLatin1String("http")) &&
                page.url != m_server.Url(QStringLiteral("/corvx/"))) {
                urls.insert(page.url);
            }
        }
        return urls;
    }
    bool WaitForAll(CE2EProgram& program) const
    {
        const QStringList titles = {QStringLiteral("Page A"), QStringLiteral("Page B"),
                                    QStringLiteral("Page C")};
        for (int i = 0; i < 3; ++i) {
            if (!program.WaitForPage(Addresses().at(i), titles.at(i))) {
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
        m_server.Route(QStringLiteral("/b.html"), CTestHttpResponse::Ok(E2EPage("Page B")));
        m_server.Route(QStringLiteral("/c.html"), CTestHttpResponse::Ok(E2EPage("Page C")));
    }

    void aGroupOnTheCommandLineOpensItsSites()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoNew"), 1);
        const QString group = program.Home() + QStringLiteral("/g/jobs.sgp");
        QVERIFY(PlantFile(group, Lines(Addresses())));
        QVERIFY(program.Start({group}));
        QVERIFY(WaitForAll(program));
        const QStringList addresses = Addresses();
        QCOMPARE(WebPages(program), QSet<QString>(addresses.begin(), addresses.end()));
        QCOMPARE(program.Stop(), 0);
    }

    // The sites open at a normal exit are written in tab order and come back
    // at the next start when the user asked for it.
    void theLastSessionComesBack()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoNew"), 1);
        const QString group = program.Home() + QStringLiteral("/session.sgp");
        QVERIFY(PlantFile(group, Lines(Addresses())));
        QVERIFY(program.Start({group}));
        QVERIFY(WaitForAll(program));
        QCOMPARE(program.Stop(), 0);

        QFile last(program.DataFolder() + QStringLiteral("lastsession.sgp"));
        QVERIFY(last.open(QIODevice::ReadOnly));
        QCOMPARE(last.readAll(), Lines(FirstRunSites()));
        last.close();

        program.SetSetting(QStringLiteral("SUOpenLastSites"), 1);
        QVERIFY(program.Start());
        QVERIFY(WaitForAll(program));
        QCOMPARE(program.Stop(), 0);
    }

    // A crash leaves the autosave of the open sites; the next start asks,
    // and Yes opens them again.
    void aCrashOffersTheAutosavedSites()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoNew"), 1);
        program.SetSetting(QStringLiteral("AutoSave"), 1);
        program.SetSetting(QStringLiteral("AutoSavePeriod"), 1);
        const QString group = program.Home() + QStringLiteral("/crash.sgp");
        QVERIFY(PlantFile(group, Lines(Addresses())));
        QVERIFY(program.Start({group}));
        QVERIFY(WaitForAll(program));
        const QString autosave = program.DataFolder() + QStringLiteral("autosave.sgp");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autosave), 10000);
        QTest::qWait(1500);
        program.Crash();
        QFile saved(autosave);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), Lines(FirstRunSites()));
        saved.close();

        program.SetAnswers({QStringLiteral("Yes")});
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QTRY_COMPARE_WITH_TIMEOUT(program.Asked().size(), 1, 20000);
        QVERIFY(program.Asked().first().contains(
            QStringLiteral("It seems you didn't exit normally in the last session.")));
        QVERIFY(WaitForAll(program));
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(GroupsE2ETest)
#include "GroupsE2ETest.moc"

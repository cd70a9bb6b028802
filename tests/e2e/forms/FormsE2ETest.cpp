// Form filling as a user meets it: with AutoFill on and an active form data
// file, a page given on the command line is filled as soon as it has loaded.

#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class FormsE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        // The page titles itself from its fields once they are filled.
        m_server.Route(QStringLiteral("/form.html"),
                       CTestHttpResponse::Ok(E2EPage(
                           "form",
                           "<form><input name='user' id='user'><input name='login' id='login'>"
                           "<input type='password' name='pw' id='pw'></form><script>"
                           "document.getElementById('login').addEventListener('change',"
                           "function(){document.title='filled:'+this.value+"
                           "(document.getElementById('pw').value?'+pw':'');});</script>")));
    }

    void anActiveFileFillsThePageAtLoad()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoFill"), 1);
        program.SetSetting(QStringLiteral("ActiveFormList"), QStringLiteral("login"));
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("forms/login.fmd"),
                          "user,login=john\r\npw=secret\r\n"));
        const QString page = m_server.Url(QStringLiteral("/form.html"));
        QVERIFY(program.Start({page}));
        QVERIFY(program.WaitForPage(page, QStringLiteral("filled:john")));
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.SettingText(QStringLiteral("ActiveFormList")), QStringLiteral("login"));
    }
};

CORVANE_TEST_CLASS(FormsE2ETest)
#include "FormsE2ETest.moc"

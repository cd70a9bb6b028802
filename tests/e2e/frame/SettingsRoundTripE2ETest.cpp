// What the user set up survives a normal run: the tab bar's look and side,
// the typed addresses and the aliases, which also work on handed-over text.

#include <QFile>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"
#include "address/TypedAddresses.h"
#include "platform/Registry.h"

class SettingsRoundTripE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
    }

    void tabBarLookSurvivesAnExit()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("TabButtonStyle"), 0);
        program.SetSetting(QStringLiteral("TabMultiline"), 1);
        program.SetSetting(QStringLiteral("TabSide"), 3);
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.SettingInt(QStringLiteral("NormalExit")), 1);
        QCOMPARE(program.SettingInt(QStringLiteral("TabButtonStyle")), 0);
        QCOMPARE(program.SettingInt(QStringLiteral("TabMultiline")), 1);
        QCOMPARE(program.SettingInt(QStringLiteral("TabSide")), 3);
    }

    void typedAddressesAndAliasesSurviveARun()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        {
            CRegistry registry(program.ConfigFolder() + QStringLiteral("registry"));
            QVERIFY(registry.SetString(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                       QStringLiteral("url1"), QStringLiteral("PG")));
            // Stored back at most 255 characters long: proof of the exit save.
            QVERIFY(registry.SetString(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                       QStringLiteral("url2"), QString(300, QLatin1Char('x'))));
        }
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("alias.ini"),
                          "pg " + a.toUtf8() + "\r\n"));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        // Handed-over text goes through the aliases as typed text does.
        QCOMPARE(program.HandOver({QStringLiteral("PG")}), 0);
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        QCOMPARE(program.Stop(), 0);

        CRegistry registry(program.ConfigFolder() + QStringLiteral("registry"));
        QCOMPARE(registry.GetString(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                    QStringLiteral("url1")),
                 QStringLiteral("PG"));
        QCOMPARE(registry.GetString(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                    QStringLiteral("url2")),
                 QString(255, QLatin1Char('x')));
        QFile aliases(program.DataFolder() + QStringLiteral("alias.ini"));
        QVERIFY(aliases.open(QIODevice::ReadOnly));
        QCOMPARE(aliases.readAll(), "pg " + a.toUtf8() + "\r\n");
    }
};

CORVANE_TEST_CLASS(SettingsRoundTripE2ETest)
#include "SettingsRoundTripE2ETest.moc"

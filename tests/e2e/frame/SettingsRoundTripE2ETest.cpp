// What the user set up survives a normal run and what the user changes is
// kept: the tab bar's look and side, the typed addresses and the aliases,
// which also work on handed-over text.

#include <QFile>
#include <QTemporaryDir>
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

    void tabBarLookIsReadUsedAndWritten()
    {
        CE2EProgram program(m_server.Url(QString()));
        // Each planted value differs from its default, so one the program did
        // not read would be written back as the default.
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

        // The View menu's items change each one from the value read, and the
        // change is written: Multiline Mode turns the mode read over, and
        // Place On Top moves the bar only from the bottom it was read at.
        QTemporaryDir items;
        QVERIFY(items.isValid());
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        int n = 0;
        for (const char* item : {"View:Button Style", "View:Multiline Mode", "View:Place On Top"}) {
            const QString file = items.filePath(QStringLiteral("item%1.mnit").arg(++n));
            QVERIFY(PlantFile(file, item));
            QCOMPARE(program.HandOver({file}), 0);
        }
        // The side is written when it changes; the others when the bar goes.
        QTRY_COMPARE_WITH_TIMEOUT(program.SettingInt(QStringLiteral("TabSide")), 1, 10000);
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.SettingInt(QStringLiteral("TabButtonStyle")), 1);
        QCOMPARE(program.SettingInt(QStringLiteral("TabMultiline")), 0);
        QCOMPARE(program.SettingInt(QStringLiteral("TabSide")), 1);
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

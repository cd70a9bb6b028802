// Skins in the running program: the stored skin loads at start-up without a
// word and is stored again at exit; a stored skin that is gone is reported
// once and the program runs on without one.

#include <QDir>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class SkinsE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
    }

    void aStoredSkinLoadsAndIsKept()
    {
        CE2EProgram program(m_server.Url(QString()));
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("skins/Mine/skin.ini"),
                          "[General]\r\nFrameRect=default\r\n"));
        program.SetSetting(QStringLiteral("SkinName"), QStringLiteral("Mine"));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.Asked(), QStringList());
        QCOMPARE(program.SettingText(QStringLiteral("SkinName")), QStringLiteral("Mine"));
    }

    void aMissingSkinIsReportedOnce()
    {
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("SkinName"), QStringLiteral("Gone"));
        program.SetAnswers({QStringLiteral("OK")});
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QTRY_COMPARE_WITH_TIMEOUT(program.Asked().size(), 1, 10000);
        QVERIFY(program.Asked().constFirst().contains(QStringLiteral("Skin not found!")));
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.Asked().size(), 1);
    }

    // The default skin ships with the program and loads without a word.
    void theDefaultSkinLoadsQuietly()
    {
        CE2EProgram program(m_server.Url(QString()));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.Asked(), QStringList());
        QCOMPARE(program.SettingText(QStringLiteral("SkinName")), QStringLiteral("defskin"));
    }
};

CORVANE_TEST_CLASS(SkinsE2ETest)
#include "SkinsE2ETest.moc"

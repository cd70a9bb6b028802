// The main window's caption as the desktop reads it from the X server: it
// names the page in front, "<page title> - Corvane", from the page's first
// title on and after another site comes to the front.

#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "EngineWait.h"
#include "TestDisplay.h"
#include "TestHttpServer.h"

namespace {

// Waits until a shown window of the browser has exactly that title.
bool WaitForCaption(const CTestDisplay& display, const CE2EProgram& program, const QString& title)
{
    return WaitUntil(
        [&] {
            for (const CTestWindow& window : display.ViewableWindows(program.ProcessId())) {
                if (window.title == title) {
                    return true;
                }
            }
            return false;
        },
        20000);
}

}  // namespace

class WindowCaptionE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/page2.html"),
                       CTestHttpResponse::Ok(E2EPage("Fixture Page Two")));
        m_server.Route(QStringLiteral("/b.html"), CTestHttpResponse::Ok(E2EPage("Page B")));
    }

    void theCaptionNamesThePageInFront()
    {
        CTestDisplay display;
        QVERIFY(display.Start());
        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoNew"), 1);
        program.SetSetting(QStringLiteral("OpenExtLinksInNewWin"), 1);
        program.UseDisplay(display.Name());
        // The first start is over (it shows the product's page in front).
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QCOMPARE(program.Stop(), 0);

        const QString page = m_server.Url(QStringLiteral("/page2.html"));
        QVERIFY(program.Start({page}));
        QVERIFY(program.WaitForPage(page, QStringLiteral("Fixture Page Two")));
        QVERIFY(WaitForCaption(display, program, QStringLiteral("Fixture Page Two - Corvane")));

        // A page handed over opens in a new site, which comes to the front.
        const QString b = m_server.Url(QStringLiteral("/b.html"));
        QCOMPARE(program.HandOver({b}), 0);
        QVERIFY(program.WaitForPage(b, QStringLiteral("Page B")));
        QVERIFY(WaitForCaption(display, program, QStringLiteral("Page B - Corvane")));
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(WindowCaptionE2ETest)
#include "WindowCaptionE2ETest.moc"

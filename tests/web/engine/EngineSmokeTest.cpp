// The real engine, offscreen, against the local test server: proof that the
// test main starts the engine, and JsStringLiteral checked where it matters.

#include "CorvaneTest.h"
#include "TestHttpServer.h"
#include "platform/JsString.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// Upper bounds in milliseconds for a page load and for a script result; a slow engine fails the
// check rather than hanging the run.
constexpr int kLoadTimeoutMs = 30000;
constexpr int kScriptTimeoutMs = 10000;

// Lists each UTF-16 code unit of text as an int, so a surrogate pair counts as two entries; the
// emoji row yields two values, matching what charCodeAt reports per index in the page.
QVariantList CodeUnits(const QString& text)
{
    QVariantList units;
    for (QChar c : text) {
        units.append(int(c.unicode()));
    }
    return units;
}

// The engine gives numbers back as doubles; compare as integers.
QVariantList AsInts(const QVariant& value)
{
    QVariantList ints;
    for (const QVariant& item : value.toList()) {
        ints.append(item.toInt());
    }
    return ints;
}

}  // namespace

// Drives one view on its own off-the-record profile for the whole case: initTestCase builds it,
// each test loads or sets a page and reads results back through RunScript, and cleanupTestCase
// drops the view.
class EngineSmokeTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;
    QWebEngineProfile* m_profile = nullptr;  // off the record: no storage name
    std::unique_ptr<QWebEngineView> m_view;

    QWebEnginePage* Page() const { return m_view->page(); }

    // Runs `script` in the page's main world and waits for its result.
    bool RunScript(const QString& script, QVariant* result)
    {
        // The state is shared, and the callback holds its own copy, so the callback stays valid if
        // the wait times out and the engine answers after this frame is gone.
        auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        Page()->runJavaScript(script, [state](const QVariant& value) {
            state->first = true;
            state->second = value;
        });
        // qWaitFor spins the event loop, which is what lets the engine deliver the callback; on
        // timeout, result is left untouched.
        if (!QTest::qWaitFor([&] { return state->first; }, kScriptTimeoutMs)) {
            return false;
        }
        *result = state->second;
        return true;
    }

    template <typename Start>
    bool WaitForLoad(Start start)
    {
        // The spy is attached before start runs, so a load that finishes at once is still
        // recorded.
        QSignalSpy finished(Page(), &QWebEnginePage::loadFinished);
        start();
        // Passes only if a loadFinished arrived in time and its first argument, the ok flag, is
        // true.
        return finished.wait(kLoadTimeoutMs) && finished.first().first().toBool();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.RouteFile("/title.html", "web/title.html");
        // A profile built without a storage name is off the record, which the next check confirms;
        // parenting it to the test object ties its lifetime to the test.
        m_profile = new QWebEngineProfile(this);
        QVERIFY(m_profile->isOffTheRecord());
        m_view = std::make_unique<QWebEngineView>();
        // The page is parented to the view, so resetting the view in cleanupTestCase removes the
        // page as well.
        m_view->setPage(new QWebEnginePage(m_profile, m_view.get()));
        m_view->resize(800, 600);
        m_view->show();
    }
    void cleanupTestCase()
    {
        m_view.reset();  // the page goes before its profile
    }

    void loadsAPageFromTheTestServer()
    {
        const QUrl url(m_server.Url("/title.html"));
        QVERIFY(WaitForLoad([&] { Page()->load(url); }));
        QVariant title;
        QVERIFY(RunScript(QStringLiteral("document.title"), &title));
        QCOMPARE(title.toString(), QStringLiteral("Corvane test page"));
        QVariant text;
        QVERIFY(
            RunScript(QStringLiteral("document.getElementById('greeting').textContent"), &text));
        QCOMPARE(text.toString(), QStringLiteral("Hello from the test server."));
        // Exactly one GET shows the engine fetched the page once from this server, with a Host
        // header naming the loopback address and the server's port.
        const QList<CTestHttpRequest> requests = m_server.Requests("/title.html");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].Header("Host"),
                 QByteArray("127.0.0.1:") + QByteArray::number(m_server.Port()));
    }

    // Each row is a string that is hard to carry inside a script literal: quotes, line ends, the
    // line and paragraph separators, a closing script tag, an embedded NUL, a surrogate pair, lone
    // surrogates and control characters.
    void jsStringLiteralEvaluatesToItsInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("quote") << QStringLiteral("'");
        QTest::newRow("double quote") << QStringLiteral("\"");
        QTest::newRow("backslash") << QStringLiteral("\\");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("U+2028") << QString(QChar(0x2028)) + QChar(0x2029);
        QTest::newRow("script end") << QStringLiteral("</script><script>x()</script>");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("lone high") << QString(QChar(0xD83D)) + QLatin1Char('x');
        QTest::newRow("lone low") << QStringLiteral("x") + QChar(0xDE00);
        QTest::newRow("controls and comment")
            << QStringLiteral("\t\b\f\v") + QChar(0x1B) + QChar(0x7F) + QStringLiteral("<!--");
        QTest::newRow("all together")
            << QStringLiteral("'\"\\\r\n</script>😀") + QChar(0x2028) + QChar(0) + QChar(0xDC00);
    }
    void jsStringLiteralEvaluatesToItsInput()
    {
        QFETCH(QString, input);
        // The literal is assigned inside a function that returns its charCodeAt values, so NUL and
        // lone surrogates are compared as numbers rather than through a string round trip.
        const QString script =
            QStringLiteral("(function(){var s = ") + JsStringLiteral(input) +
            QStringLiteral(
                "; var a=[]; for (var i=0;i<s.length;i++) a.push(s.charCodeAt(i)); "
                "return a;})()");
        QVariant result;
        QVERIFY(RunScript(script, &result));
        QCOMPARE(AsInts(result), CodeUnits(input));
    }

    // Inside an inline <script> block the literal must not end the block.
    void jsStringLiteralStaysInsideAScriptBlock()
    {
        // The input holds a closing tag, a new script that calls x, and an HTML comment opener,
        // each of which could end or change the enclosing script block if passed through as is.
        const QString input = QStringLiteral("</script><script>x()</script><!--<script>");
        const QString html =
            QStringLiteral(
                "<!DOCTYPE html><html><head><title>inline</title>"
                "<script>window.hit = 0; function x() { window.hit = 1; }</script>"
                "<script>window.s = ") +
            JsStringLiteral(input) +
            QStringLiteral(";</script></head><body><p id=\"after\">after</p></body></html>");
        // setHtml with a server URL as base gives the page an http origin; WaitForLoad watches
        // loadFinished for it.
        QVERIFY(WaitForLoad([&] { Page()->setHtml(html, QUrl(m_server.Url("/inline"))); }));
        QVariant result;
        QVERIFY(RunScript(QStringLiteral("[window.hit, document.scripts.length, "
                                         "document.getElementById('after').textContent]"),
                          &result));
        // hit stays 0 only if x never ran, two scripts show the literal did not split its block
        // into more, and the paragraph text proves parsing went on past the head.
        QCOMPARE(result.toList().value(0).toInt(), 0);
        QCOMPARE(result.toList().value(1).toInt(), 2);
        QCOMPARE(result.toList().value(2).toString(), QStringLiteral("after"));
        QVERIFY(RunScript(QStringLiteral("(function(){var a=[]; for (var i=0;i<window.s.length;"
                                         "i++) a.push(window.s.charCodeAt(i)); return a;})()"),
                          &result));
        QCOMPARE(AsInts(result), CodeUnits(input));
    }
};

CORVANE_TEST_CLASS(EngineSmokeTest)
#include "EngineSmokeTest.moc"

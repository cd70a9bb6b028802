// The control site over the fake control: script errors, the page's
// messages, help, the decision before a new window, window.external and the
// download-control setter.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "CorvaneTest.h"
#include "NullViewHost.h"
#include "RecordingPrompter.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "platform/Registry.h"
#include "platform/WindowMessage.h"
#include "view/ControlSite.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"
#include "view/ViewServices.h"

namespace {

const char kThrowMessage[] = "Uncaught ReferenceError: x is not defined";
const char kThrowUrl[] = "file:///t/e.html";
const char kThrowText[] =
    "A script error has occured in the current page.\n\nLine:\t12\nChar:\t0\nCode:\t0\n"
    "Error:\tUncaught ReferenceError: x is not defined\nURL:\tfile:///t/e.html";

// A frame side that records what the sites tell it and makes sites over
// fake controls.
class CSiteHost : public CNullViewHost
{
public:
    // The fixture's popup rules append to this same list, so tests can check the order of rule
    // evaluations, status text, indicator changes, site creation and help calls.
    QStringList calls;
    // The host passes these services to every view it creates in CreateSite, and the fixture fills
    // them before it builds its own view.
    CViewServices services;
    // Owns each site made through CreateSite, so the pointer returned to the control stays valid
    // until the host is destroyed; newWindowDecision reads the first entry.
    std::vector<std::unique_ptr<CCorvaneView>> created;

    void SetStatusText(const QString& text) override { calls.append("Status " + text); }
    void SetScriptErrorIndicator(CCorvaneView*, bool hasError) override
    {
        // Logs "Indicator on" or "Indicator off"; the view argument is ignored.
        calls.append(QStringLiteral("Indicator %1").arg(hasError ? "on" : "off"));
    }
    CCorvaneView* CreateSite() override
    {
        calls.append("CreateSite");
        created.push_back(std::make_unique<CCorvaneView>(this, services, new CFakeBrowserControl));
        return created.back().get();
    }
};

// Popup rules that answer with a set decision and log what they were asked.
class CDecidingPopups : public IPopupRules
{
public:
    // The log list is not owned and must outlive these rules; the fixture passes the host's calls
    // list.
    explicit CDecidingPopups(QStringList* log) : m_log(log) {}
    // Returned for every request; newWindowDecision sets it for each data row.
    ENewWindowDecision decision = ENewWindowDecision::Allow;

    ENewWindowDecision EvaluateNewWindow(const CCorvaneView&,
                                         const CNewWindowEvaluation& request) override
    {
        // The line format has to match the string that newWindowDecision builds, including the
        // numeric flags and the replace and time values.
        m_log->append(QStringLiteral("Evaluate %1 opener=%2 flags=%3 name=%4 features=%5 "
                                     "replace=%6 time=%7")
                          .arg(request.url, request.openerUrl)
                          .arg(request.flags)
                          .arg(request.name, request.features)
                          .arg(request.replace)
                          .arg(request.time));
        return decision;
    }

private:
    QStringList* m_log;
};

// Members are built in declaration order, so host exists before popups takes a pointer to its
// calls and before view is given the host; the view is destroyed first.
struct CSiteFixture
{
    CSiteHost host;
    std::shared_ptr<CDecidingPopups> popups = std::make_shared<CDecidingPopups>(&host.calls);
    CFakeBrowserControl* control = nullptr;
    std::unique_ptr<CCorvaneView> view;

    CSiteFixture()
    {
        // These services are set before the view is constructed below, so that view is given the
        // popup rules and the help handler.
        host.services.popups = popups;
        host.services.openHelpTopic = [this](const QString& topic) {
            // Records the topic in calls and reports success.
            host.calls.append("Help " + topic);
            return true;
        };
        // The fixture keeps this raw pointer to fire fake events at the control that the view was
        // given.
        control = new CFakeBrowserControl;
        view = std::make_unique<CCorvaneView>(&host, host.services, control);
    }
};

// Asks again from inside the question, as a page that throws in a loop does
// while its box is open.
class CReenteringPrompter : public CRecordingPrompter
{
public:
    std::function<void()> whileAsked;

protected:
    CPromptAnswer Present(const CPromptRequest& request) override
    {
        if (whileAsked) {
            // Clearing whileAsked before calling it means questions asked from inside it reach the
            // base class without running it again, so the reentry happens only once.
            const std::function<void()> once = std::exchange(whileAsked, {});
            once();
        }
        return CRecordingPrompter::Present(request);
    }
};

}  // namespace

class ControlSiteTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Installed as the main-window receiver in init; scriptErrors shows that script errors are
    // ignored without a receiver.
    QObject m_mainWindow;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Settings are stored in a temporary profile, so the tests do not write to the user's real
        // profile.
        UseTestProfile(m_dir.path());
    }
    void init()
    {
        // Every test starts from empty settings, a new control manager and the main-window
        // receiver, even if an earlier test or data row removed them.
        AppSettings().Clear();
        CCustomOccManager::Install(std::make_unique<CCustomOccManager>());
        SetMainWindowReceiver(&m_mainWindow);
    }
    void cleanup()
    {
        SetMainWindowReceiver(nullptr);
        CCustomOccManager::Install(nullptr);
        // Removes the translator that pageMessages installs, so later tests see untranslated
        // texts.
        SetPromptTranslator({});
        AppSettings().Clear();
    }

    void everyControlGetsASite()
    {
        CFakeBrowserControl withManager;
        QVERIFY(dynamic_cast<CCustomControlSite*>(withManager.Site()));
        // With the manager removed, a control created afterwards gets no site at all.
        CCustomOccManager::Install(nullptr);
        CFakeBrowserControl without;
        QVERIFY(!without.Site());
    }

    void scriptErrors_data()
    {
        // noScriptError 1 reports the error on the status bar and 0 opens a box; stored is the
        // text the view keeps, hostCalls the host calls made during the event, and boxes the
        // number of boxes shown afterwards.
        QTest::addColumn<int>("noScriptError");
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("errorLevel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("hostCalls");
        QTest::addColumn<int>("boxes");
        const QString text = QString::fromUtf8(kThrowText);
        QTest::newRow("silent") << 1 << true << true << kThrowMessage << 12 << text
                                << QStringList{"Indicator on", "Status Script Error!"} << 0;
        QTest::newRow("box") << 0 << true << true << kThrowMessage << 12 << text
                             << QStringList{"Indicator on"} << 1;
        // A console message that is not an uncaught error is neither stored nor shown, and the
        // host is not called.
        QTest::newRow("not uncaught") << 1 << true << true << "Failed to load resource" << 3
                                      << QString() << QStringList{} << 0;
        // A message below error level is ignored even when its text is an uncaught error.
        QTest::newRow("not an error")
            << 0 << true << false << kThrowMessage << 12 << QString() << QStringList{} << 0;
        // Without a main-window receiver, even an uncaught error at error level is ignored.
        QTest::newRow("before the main window")
            << 0 << false << true << kThrowMessage << 12 << QString() << QStringList{} << 0;
        QTest::newRow("no line number") << 1 << true << true << kThrowMessage << -1
                                        << QString(text).replace("Line:\t12", "Line:\t0")
                                        << QStringList{"Indicator on", "Status Script Error!"} << 0;
    }
    void scriptErrors()
    {
        QFETCH(int, noScriptError);
        QFETCH(bool, mainWindow);
        QFETCH(bool, errorLevel);
        QFETCH(QString, message);
        QFETCH(int, line);
        QFETCH(QString, stored);
        QFETCH(QStringList, hostCalls);
        QFETCH(int, boxes);
        // This setting is read again at the end to check that showing or suppressing the error
        // leaves it unchanged.
        AppSettings().SetInt("NoScriptError", noScriptError);
        if (!mainWindow) {
            SetMainWindowReceiver(nullptr);
        }
        CSiteFixture f;
        CRecordingPrompter prompter;
        // The prompter is given an answer only for rows that expect a box.
        if (boxes > 0) {
            prompter.Script(PromptResult::Ok);
        }
        f.control->FireConsoleMessage(message, line, kThrowUrl, errorLevel);
        QCOMPARE(f.view->m_strLastScriptError, stored);
        QCOMPARE(f.host.calls, hostCalls);
        QCOMPARE(prompter.Asked().size(), 0);  // the box opens from the event loop
        // The text and indicator are set synchronously during the event, while the box is queued
        // and appears only once events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(prompter.Asked().size(), boxes);
        if (boxes > 0) {
            const CPromptRequest& box = prompter.Asked().first();
            QCOMPARE(box.text, stored);
            QCOMPARE(box.caption, QStringLiteral("Corvane"));
            // The box is marked as page text, like the page's own alerts.
            QVERIFY(box.pageText);
        }
        QCOMPARE(AppSettings().Int("NoScriptError"), noScriptError);
    }

    void indicatorGoesOffAtTheNextTopLevelNavigation()
    {
        CSiteFixture f;
        f.control->FireConsoleMessage(kThrowMessage, 12, kThrowUrl);
        QVERIFY(!f.view->m_strLastScriptError.isEmpty());
        f.host.calls.clear();
        // A navigation fired with false as its second argument leaves both the stored error and
        // the indicator untouched.
        f.control->FireBeforeNavigate2("http://a.example/frame.html", false);
        QVERIFY(!f.view->m_strLastScriptError.isEmpty());  // a frame keeps it
        QVERIFY(!f.host.calls.contains("Indicator off"));
        f.control->FireBeforeNavigate2("http://a.example/");
        QVERIFY(f.view->m_strLastScriptError.isEmpty());
        // Only the top-level navigation clears the stored text, and it turns the indicator off
        // exactly once.
        QCOMPARE(f.host.calls.count("Indicator off"), 1);
    }

    // A page that throws in a loop gets one box at a time; the stored text
    // keeps up with the errors meanwhile.
    void oneScriptErrorBoxAtATime()
    {
        AppSettings().SetInt("NoScriptError", 0);
        CSiteFixture f;
        CReenteringPrompter prompter;
        prompter.Script(PromptResult::Ok);
        prompter.whileAsked = [&] {
            for (int line = 20; line < 25; ++line) {
                f.control->FireConsoleMessage("Uncaught Error: again", line, kThrowUrl);
            }
        };
        f.control->FireConsoleMessage(kThrowMessage, 12, kThrowUrl);
        // A second error fires before any box has opened; the box that later opens shows this
        // newer text, so the box reads the stored error when it appears, not when the first error
        // fired.
        f.control->FireConsoleMessage("Uncaught Error: before the box", 13, kThrowUrl);
        QCoreApplication::processEvents();
        // A second pass gives any box queued by the errors fired inside the open box a chance to
        // appear; the count stays at one.
        QCoreApplication::processEvents();
        QCOMPARE(prompter.Asked().size(), 1);
        QVERIFY(prompter.Asked().first().text.contains("Error:\tUncaught Error: before the box\n"));
        QVERIFY(f.view->m_strLastScriptError.contains("Line:\t24\n"));
        QVERIFY(f.view->m_strLastScriptError.contains("Error:\tUncaught Error: again\n"));
        // Once the box is closed the next error shows again.
        prompter.Script(PromptResult::Ok);
        // With the first box closed, a new error opens a second box with its own text.
        f.control->FireConsoleMessage(kThrowMessage, 12, kThrowUrl);
        QCoreApplication::processEvents();
        QCOMPARE(prompter.Asked().size(), 2);
        QCOMPARE(prompter.Asked().last().text, QString::fromUtf8(kThrowText));
    }

    // A site closed before its box opens takes the box with it; later
    // errors still get theirs.
    void closedSiteShowsNoBox()
    {
        AppSettings().SetInt("NoScriptError", 0);
        CRecordingPrompter prompter;
        {
            CSiteFixture gone;
            gone.control->FireConsoleMessage(kThrowMessage, 12, kThrowUrl);
        }
        QCoreApplication::processEvents();
        QCOMPARE(prompter.Asked().size(), 0);
        CSiteFixture f;
        prompter.Script(PromptResult::Ok);
        f.control->FireConsoleMessage(kThrowMessage, 12, kThrowUrl);
        QCoreApplication::processEvents();
        // The later site's box still opens, and it is the only question asked.
        QCOMPARE(prompter.AskedTexts(), QStringList{QString::fromUtf8(kThrowText)});
    }

    void pageMessages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("result");
        const int ok = int(PromptResult::Ok);
        const int cancel = int(PromptResult::Cancel);
        const int okOnly = int(PromptButtons::Ok);
        const int okCancel = int(PromptButtons::OkCancel);
        QTest::newRow("alert") << "alert"
                               << "hi" << ok << okOnly << true;
        // Markup and entities must reach the box exactly as the page gave them.
        QTest::newRow("alert with markup")
            << "alert"
            << "<b>bold</b> &amp; <a href='x'>link</a>" << ok << okOnly << true;
        QTest::newRow("alert long")
            << "alert" << QString(100000, QChar('w')) << ok << okOnly << true;
        // A page text that is the same as one of the program's own strings must not be translated.
        QTest::newRow("alert of a translated text") << "alert"
                                                    << "Close All" << ok << okOnly << true;
        QTest::newRow("confirm OK") << "confirm"
                                    << "Leave?" << ok << okCancel << true;
        QTest::newRow("confirm Cancel") << "confirm"
                                        << "Leave?" << cancel << okCancel << false;
    }
    void pageMessages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(int, buttons);
        QFETCH(bool, result);
        // The interface language would change these texts; page text keeps them.
        SetPromptTranslator([](const QString& t) { return "translated " + t; });
        CSiteFixture f;
        CRecordingPrompter prompter;
        prompter.Script(PromptResult(answer));
        bool confirmed = true;
        if (kind == "alert") {
            f.control->FireAlert(text);
        } else {
            // A confirm returns true for Ok and false for Cancel, as the result column shows.
            confirmed = f.control->FireConfirm(text);
        }
        QCOMPARE(confirmed, result);
        QCOMPARE(prompter.Asked().size(), 1);
        const CPromptRequest& asked = prompter.Asked().first();
        // The page's text reaches the prompter unchanged despite the translator, and it is marked
        // as page text.
        QCOMPARE(asked.text, text);
        QCOMPARE(asked.caption, QStringLiteral("Corvane"));
        QCOMPARE(int(asked.buttons), buttons);
        QVERIFY(asked.pageText);
        // The program's own text is translated.
        prompter.Script(PromptResult::Ok);
        // A message the program asks itself goes through the translator, and so does its caption.
        prompter.Message("Close All");
        QCOMPARE(prompter.Asked().last().text, QStringLiteral("translated Close All"));
        QCOMPARE(prompter.Asked().last().caption, QStringLiteral("translated Corvane"));
    }

    void promptAsksForOneLine()
    {
        CSiteFixture f;
        QStringList asked;
        QString reply = QStringLiteral("typed");
        bool accept = true;
        // Logs the prompt and initial value, then returns reply through answer and accept as the
        // result.
        f.host.services.askLine = [&](QWidget*, const QString& prompt, const QString& initial,
                                      QString* answer) {
            asked.append(prompt + " | " + initial);
            *answer = reply;
            return accept;
        };
        // The view made before the service was set does not see it.
        auto view =
            std::make_unique<CCorvaneView>(&f.host, f.host.services, new CFakeBrowserControl);
        auto* control = static_cast<CFakeBrowserControl*>(view->Control());
        QCOMPARE(control->FirePrompt("Name?", "Jo"), QStringLiteral("typed"));
        reply.clear();
        // An accepted empty reply comes back as an empty string that is not null, and the initial
        // value defaults to empty.
        QCOMPARE(control->FirePrompt("Name?"), QStringLiteral(""));
        QVERIFY(!control->FirePrompt("Name?").isNull());
        accept = false;
        // When the line service declines, the result is a null QString, which callers can tell
        // apart from an empty answer.
        QVERIFY(control->FirePrompt("Name?", "Jo").isNull());  // cancelled
        QCOMPARE(asked, (QStringList{"Name? | Jo", "Name? | ", "Name? | ", "Name? | Jo"}));
    }

    void helpOpensTheContents()
    {
        CSiteFixture f;
        // Help opens the topic "index.htm" through the openHelpTopic service, and nothing else
        // reaches the host.
        f.control->FireShowHelp();
        QCOMPARE(f.host.calls, QStringList{"Help index.htm"});
    }

    void newWindowDecision_data()
    {
        QTest::addColumn<int>("decision");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("popup");
        // The flags in the evaluated line are 2 when the user started the request and 0 when a
        // script did; Mark opens the window but flags it as a popup.
        QTest::newRow("allow, clicked") << int(ENewWindowDecision::Allow) << true << true << false;
        QTest::newRow("allow, by script")
            << int(ENewWindowDecision::Allow) << false << true << false;
        QTest::newRow("mark") << int(ENewWindowDecision::Mark) << false << true << true;
        QTest::newRow("block") << int(ENewWindowDecision::Block) << true << false << false;
    }
    void newWindowDecision()
    {
        QFETCH(int, decision);
        QFETCH(bool, userInitiated);
        QFETCH(bool, opened);
        QFETCH(bool, popup);
        CSiteFixture f;
        f.popups->decision = ENewWindowDecision(decision);
        // The control's location is reported to the popup rules as the opener.
        f.control->SetLocation("http://opener.example/page.html");
        CNewWindowRequest request;
        request.url = "http://popup.example/";
        request.userInitiated = userInitiated;
        bool cancel = false;
        // The returned control belongs to the newly created site; cancel is set only when the
        // window is refused.
        CBrowserControl* control = f.control->FireNewWindowRequest(request, &cancel);
        const QString evaluated =
            QStringLiteral(
                "Evaluate http://popup.example/ opener=http://opener.example/page.html "
                "flags=%1 name= features= replace=0 time=0")
                .arg(userInitiated ? 2 : 0);
        if (opened) {
            QCOMPARE(f.host.calls, (QStringList{evaluated, "CreateSite"}));
            QVERIFY(control);
            QVERIFY(!cancel);
            QCOMPARE(f.host.created.front()->m_bPopup, popup);
            // The popup flag passes to the new site and is cleared on the opener, so it does not
            // carry over to the next window.
            QVERIFY(!f.view->m_bNextWindowIsPopup);  // moved to the new site
        } else {
            // A blocked request is evaluated but creates no site.
            QCOMPARE(f.host.calls, QStringList{evaluated});
            QVERIFY(!control);
            QVERIFY(cancel);
            QVERIFY(f.host.created.empty());
        }
    }

    void newWindowAllowedWithoutRules()
    {
        CSiteHost host;
        CCorvaneView view(&host, host.services, new CFakeBrowserControl);
        auto* control = static_cast<CFakeBrowserControl*>(view.Control());
        // Without popup rules in the services, a default request is allowed and nothing is
        // evaluated.
        QVERIFY(control->FireNewWindowRequest({}));
        QCOMPARE(host.calls, QStringList{"CreateSite"});
    }

    void everySiteHasTheSameExternal()
    {
        CSiteFixture first;
        CSiteFixture second;
        QObject* external = first.control->FireGetExternal();
        QVERIFY(external);
        // Every site returns the same external object, the single CImpIDispatch instance.
        QCOMPARE(external, static_cast<QObject*>(&CImpIDispatch::Instance()));
        QCOMPARE(second.control->FireGetExternal(), external);
        // The main-window receiver is a plain QObject and not a widget, so no parent is given for
        // the login dialog.
        QCOMPARE(first.control->FireLoginDialogParent(), nullptr);  // no main window widget
    }

    // The flags of a user with images shown, videos and sounds off, scripts
    // and plug-ins off; the setter reaches the control and reloads once.
    void downloadControlSetter()
    {
        CRegistry& registry = CRegistry::Instance();
        const QString key = QLatin1String(kInternetExplorerMainKey);
        registry.SetString(RegHive::CurrentUser, key, "Display Inline Images", "yes");
        registry.SetString(RegHive::CurrentUser, key, "Display Inline Videos", "no");
        registry.DeleteValue(RegHive::CurrentUser, key, "Play_Background_Sounds");
        AppSettings().SetInt("DCNoScript", 1);
        AppSettings().SetInt("DCNoJava", 0);
        AppSettings().SetInt("DCNoActiveX", 1);
        CSiteFixture f;
        // The view computes this value from the registry entries and settings above at
        // construction, and the control already holds it.
        QCOMPARE(f.view->DownloadControlFlags(), 0x290);
        QCOMPARE(f.control->DownloadControl(), 0x290);
        // Clears earlier calls so that only the calls made by the setter are checked.
        f.control->ClearCalls();
        f.view->SetDownloadControlFlags(0x70);
        QCOMPARE(f.view->DownloadControlFlags(), 0x70);
        QCOMPARE(f.control->AmbientDownloadControl(), 0x70);
        QCOMPARE(f.control->DownloadControl(), 0x70);
        // The setter tells the control that the ambient property has changed and then reloads it
        // exactly once, in that order.
        QCOMPARE(f.control->Calls(), (QStringList{"OnAmbientPropertyChange -5512", "Refresh"}));
        for (const char* name :
             {"Display Inline Images", "Display Inline Videos", "Play_Background_Sounds"}) {
            // All three registry values end up as "yes", including the one deleted above.
            registry.SetString(RegHive::CurrentUser, key, name, "yes");
        }
    }
};

CORVANE_TEST_CLASS(ControlSiteTest)
#include "ControlSiteTest.moc"

// Form data on the real engine: saving the focused form as a user does,
// F10 and the fill on load, and the HTML dialog over a local page.

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "ScriptedFileDialogs.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/AppInterfaces.h"
#include "app/CorvaneApp.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "app/SiteOpener.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "forms/FormsInstall.h"
#include "forms/HtmlDialog.h"
#include "forms/formdata/ActiveForms.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"
#include "view/ViewServices.h"

namespace {

// The result is held in a shared optional owned by the callback too, so a callback that arrives
// after the 10000 ms wait has given up still writes to live memory. An empty QVariant means no
// answer came in time.
QVariant Eval(CBrowserControl* control, const QString& code)
{
    auto state = std::make_shared<std::optional<QVariant>>();
    control->RunScript(code, QStringLiteral("javascript"), EScriptWorld::Main,
                       [state](const QVariant& value) { *state = value; });
    WaitUntil([state] { return state->has_value(); }, 10000);
    return state->value_or(QVariant());
}

// Empty both for an empty result and for a script that never answered.
QString Text(CBrowserControl* control, const QString& code)
{
    return Eval(control, code).toString();
}

// Keys and clicks go to the engine's focus proxy when it has one, otherwise to the page widget
// itself.
QWidget* Input(CCorvaneView* view)
{
    QWidget* page = view->Control()->Widget();
    return page->focusProxy() ? page->focusProxy() : page;
}

// Links the dialog's pages use, should any reach the desktop.
class CDesktopLinks : public QObject
{
    Q_OBJECT
public:
    // Set as the QDesktopServices handler for the "cmd" scheme, with Open called by name. The
    // dialog test expects this list to stay empty.
    QStringList opened;
public slots:
    void Open(const QUrl& url) { opened << url.toString(); }
};

// Registered as the current site opener during the dialog test; the dialog's home link must end up
// here.
class CRecordingOpener : public ISiteOpener
{
public:
    void OpenSiteUrl(const QString& url) override { opened << url; }
    QStringList opened;
};

// The values of the page's fields, in one text.
const char kFieldState[] =
    "['user','pw','mail','note','user2'].map(function(i){return i+'='+"
    "document.getElementById(i).value;}).join(';')+';c1='+document.getElementById('c1').checked"
    "+';c2='+document.getElementById('c2').checked+';r='+document.getElementById('r1').checked+"
    "document.getElementById('r2').checked+';one='+document.getElementById('one').value+';many='+"
    "Array.prototype.map.call(document.getElementById('many').options,function(o){return "
    "o.selected?'T':'F';}).join('')+';inner='+"
    "document.getElementById('frame').contentDocument.getElementById('inner').value";

// Runs `act` on the HTML dialog that `open` shows and waits for; closes the
// dialog when `act` leaves it open, so that a failing check cannot hang.
void WithShownDialog(const std::function<void()>& open,
                     const std::function<void(CHtmlDialog*)>& act)
{
    // The timer is queued before open(), so it runs inside the modal loop that open() starts and
    // polls up to 10 s for the modal dialog.
    QTimer::singleShot(0, [act] {
        CHtmlDialog* dialog = nullptr;
        WaitUntil(
            [&] {
                dialog = qobject_cast<CHtmlDialog*>(QApplication::activeModalWidget());
                return dialog != nullptr;
            },
            10000);
        // When no dialog showed, act never runs, and the caller's check of what open() returned
        // fails instead.
        if (!dialog) {
            return;
        }
        // act may close the dialog and let it be deleted; the guard turns null instead of
        // dangling.
        QPointer<CHtmlDialog> guard(dialog);
        act(dialog);
        WaitUntil([&] { return !guard || !guard->isVisible(); }, 10000);
        // Still open after 10 s: reject it, so open() returns and the test goes on to its checks.
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    });
    open();
}

}  // namespace

class FormsWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    // Waits for the active view to reach this exact address with the title "form". Every route
    // opened this way serves form.html, including /again.html.
    CCorvaneView* OpenAndWait(const QString& path)
    {
        const QString url = m_server.Url(path);
        m_frame->OpenUrl(url);
        CCorvaneView* view = nullptr;
        if (!WaitUntil([&] {
                view = m_frame->ActiveView();
                return view && view->Control()->LocationURL() == url &&
                       view->Title() == QLatin1String("form");
            })) {
            return nullptr;
        }
        // The frame's document too; asked outside WaitUntil, whose loop must
        // not run a script's wait inside it.
        for (int i = 0; i < 200; ++i) {
            // Complete means the top document has loaded and the iframe's inner field exists; "+"
            // marks the field. Each Text call waits by itself, and Pump(50) between tries gives up
            // to 200 rounds.
            if (Text(view->Control(),
                     QStringLiteral("document.readyState+(document.getElementById('frame')"
                                    ".contentDocument.getElementById('inner')?'+':'-')")) ==
                QLatin1String("complete+")) {
                return view;
            }
            Pump(50);
        }
        return nullptr;
    }

    // Writes login.fmd into the forms folder and makes "login" the only active form set. A failed
    // write ends this helper, not the calling test.
    static void WriteActive(const QByteArray& bytes)
    {
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("login.fmd"), bytes));
        CActiveForms::Instance().SetNames({QStringLiteral("login")});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        // The program folder points at the source tree's data folder, where the shipped dialog
        // pages such as donatedlg.htm are found.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data/"));
        QVERIFY(m_server.Start());
        m_server.RouteFile("/form.html", "forms/form.html");
        m_server.RouteFile("/inner.html", "forms/inner.html");
        // The same file under a second address, so a later OpenAndWait waits for a new URL rather
        // than the one already shown.
        m_server.RouteFile("/again.html", "forms/form.html");
    }
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        m_frame = std::make_unique<CMainFrame>();
        CFormsWiring wiring;
        wiring.commands = &m_frame->Commands();
        wiring.window = m_frame.get();
        // The lambda asks the frame at call time, so the forms code always gets the frame's
        // current command view.
        wiring.commandView = [this] { return m_frame->CommandView(); };
        CViewServices services = CViewServices::Defaults();
        // InstallForms fills the services before the frame takes them.
        InstallForms(wiring, services);
        m_frame->SetViewServices(services);
        QVERIFY(ShowActive(m_frame.get(), QSize(1000, 700)));
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
        // Clears the active form names, so a file written by WriteActive does not reach the next
        // test.
        CActiveForms::Instance().SetNames({});
    }
    void cleanupTestCase()
    {
        SetDataFolderOverride(QString());
        SetProgramFolderOverride(QString());
    }

    void savesTheFormTheUserClickedInto()
    {
        CCorvaneView* view = OpenAndWait(QStringLiteral("/form.html"));
        QVERIFY(view);
        CBrowserControl* control = view->Control();
        // Sets the other fields by script before any typing. The trailing 1 gives the script a
        // plain value, and Eval waits for it. user2 is set to 'other'.
        Eval(control, QStringLiteral("document.getElementById('pw').value='s3cret';"
                                     "document.getElementById('note').value='l1\\nl2';"
                                     "document.getElementById('c1').checked=true;"
                                     "document.getElementById('r2').checked=true;"
                                     "document.getElementById('many').options[0].selected=true;"
                                     "document.getElementById('many').options[1].selected=true;"
                                     "document.getElementById('user2').value='other';1"));
        // Click into the user field until the page has the focus there, then type.
        const QStringList rect =
            Text(control, QStringLiteral("var r=document.getElementById('user')"
                                         ".getBoundingClientRect();(r.left+5)+','+(r.top+5)"))
                .split(QLatin1Char(','));
        QCOMPARE(rect.size(), 2);
        const QPoint at(int(rect.at(0).toDouble()), int(rect.at(1).toDouble()));
        // Each round clicks, pumps 100 ms and asks for the focused element's id, until it is
        // "user" or 15 s pass.
        QVERIFY(WaitUntil(
            [&] {
                QTest::mouseClick(Input(view), Qt::LeftButton, Qt::NoModifier, at);
                Pump(100);
                return Text(control, QStringLiteral("document.activeElement.id")) ==
                       QLatin1String("user");
            },
            15000));
        QTest::keyClicks(Input(view), QStringLiteral("john"));
        QVERIFY(WaitUntil([&] {
            return Text(control, QStringLiteral("document.getElementById('user').value")) ==
                   QLatin1String("john");
        }));

        const QString path = FormsFolder() + QStringLiteral("saved.fmd");
        CScriptedFileDialogs dialogs({path});
        CRecordingPrompter prompter;
        // Picked from Tools > Forms: the page keeps its focused field while
        // the menu is open.
        QMenu* forms = m_frame->menuBar()->findChild<QMenu*>(QStringLiteral("FormsMenu"));
        QVERIFY(forms);
        QAction* save = nullptr;
        for (QAction* action : forms->actions()) {
            if (action->data().toInt() == Cmd::ID_FORM_SAVE_ACTIVE) {
                save = action;
            }
        }
        QVERIFY(save);
        forms->popup(m_frame->mapToGlobal(QPoint(100, 100)));
        QVERIFY(WaitUntil([&] { return forms->isVisible(); }));
        QVERIFY(save->isEnabled());
        forms->setActiveAction(save);
        QTest::keyClick(forms, Qt::Key_Return);
        QVERIFY(WaitUntil([&] { return QFile::exists(path); }));
        QVERIFY(!forms->isVisible());
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.at(0).fileName, QStringLiteral("login"));
        // One line per field, joined by CRLF. The text area spans lines inside a TextArea block,
        // checked c1 is saved as x, the radio group as Yes, and the multi-select as Red|Blue.
        // Neither c2 nor user2's 'other' appears.
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("user=john\r\npw=s3cret\r\nmail=\r\n"
                            "note=<TextArea>\r\nl1\r\nl2\r\n</TextArea>\r\n"
                            "c1=x\r\nr=Yes\r\none=A\r\nmany=Red|Blue\r\nup=\r\n"));
        // Saving asked nothing: the only dialog was the scripted file dialog.
        QVERIFY(prompter.Asked().isEmpty());
    }

    void savingWithNothingFocusedSaysSo()
    {
        CCorvaneView* view = OpenAndWait(QStringLiteral("/form.html"));
        QVERIFY(view);
        CScriptedFileDialogs dialogs;
        CRecordingPrompter prompter;
        // The scripted Ok answers the one message box, and no file dialog opens.
        prompter.Script(PromptResult::Ok);
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_FORM_SAVE_ACTIVE));
        QVERIFY(WaitUntil([&] { return !prompter.Asked().isEmpty(); }));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{
                     QStringLiteral("No active forms! Please click to activate one form first.")});
        QVERIFY(dialogs.requests.isEmpty());
    }

    void f10FillsTheTopLevelForms()
    {
        // In the filled state below, both user and user2 read john, and c2=on checks c2. r=yes
        // checks r1 but not r2, and many=Red|Blue gives TTF.
        WriteActive(
            "user,login=john\r\npw=s3cret\r\nmail=a@b.example\r\n"
            "note=<TextArea>\r\nl1\r\nl2\r\n</TextArea>\r\nc1=x\r\nc2=on\r\nr=yes\r\n"
            "one=B\r\nmany=Red|Blue\r\nh=changed\r\nup=/etc/passwd\r\n");
        CCorvaneView* view = OpenAndWait(QStringLiteral("/form.html"));
        QVERIFY(view);
        CBrowserControl* control = view->Control();
        // Nothing may change the fields during 300 ms with no F10, so nothing fills the page at
        // load here.
        const QString before = Text(control, QString::fromLatin1(kFieldState));
        Pump(300);
        QCOMPARE(Text(control, QString::fromLatin1(kFieldState)), before);

        QTest::keyClick(Input(view), Qt::Key_F10);
        // inner stays empty: only the top-level page's fields are filled.
        const QString filled = QStringLiteral(
            "user=john;pw=s3cret;mail=a@b.example;note=l1\nl2;user2=john;c1=true;c2=true;"
            "r=truefalse;one=B;many=TTF;inner=");
        QVERIFY2(
            WaitUntil([&] { return Text(control, QString::fromLatin1(kFieldState)) == filled; }),
            qPrintable(Text(control, QString::fromLatin1(kFieldState))));
        // h keeps "hid" and up stays empty, although the file gives values for both.
        QCOMPARE(Text(control, QStringLiteral("document.getElementById('h').value")),
                 QStringLiteral("hid"));
        QCOMPARE(Text(control, QStringLiteral("document.getElementById('up').value")), QString());
        // The page hears each changed field as if typed.
        const QString events = Text(control, QStringLiteral("events.join(' ')"));
        // The page's own script logs its events. Each filled field must have logged input then
        // change for its id, and r2, left unchecked, logged none.
        for (const char* id : {"user", "pw", "note", "c1", "r1", "many", "user2"}) {
            QVERIFY2(events.contains(QStringLiteral("input:%1 change:%1").arg(QLatin1String(id))),
                     qPrintable(events));
        }
        QVERIFY(!events.contains(QStringLiteral(":r2")));
    }

    void autoFillFillsAtLoadButNotPasswords()
    {
        WriteActive("user=john\r\npw=s3cret\r\n");
        // With AutoFill on, the page fills while it loads, with no F10.
        AppSettings().SetInt(QStringLiteral("AutoFill"), 1);
        CCorvaneView* view = OpenAndWait(QStringLiteral("/form.html"));
        QVERIFY(view);
        CBrowserControl* control = view->Control();
        QVERIFY(WaitUntil([&] {
            return Text(control, QStringLiteral("document.getElementById('user').value")) ==
                   QLatin1String("john");
        }));
        // The password field is left empty by the fill at load.
        QCOMPARE(Text(control, QStringLiteral("document.getElementById('pw').value")), QString());

        // Off: untouched until F10.
        AppSettings().SetInt(QStringLiteral("AutoFill"), 0);
        // Each run of the command flips the setting: 0 becomes 1, then back to 0.
        m_frame->Commands().Execute(Cmd::ID_FORM_AUTO_FILL);
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoFill")), 1);
        m_frame->Commands().Execute(Cmd::ID_FORM_AUTO_FILL);
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoFill")), 0);
        view = OpenAndWait(QStringLiteral("/again.html"));
        QVERIFY(view);
        // 500 ms with AutoFill off leaves the user field empty. Fill All then fills even the
        // password field.
        Pump(500);
        QCOMPARE(Text(view->Control(), QStringLiteral("document.getElementById('user').value")),
                 QString());
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_FORM_FILL_ALL));
        QVERIFY(WaitUntil([&] {
            return Text(view->Control(), QStringLiteral("document.getElementById('pw').value")) ==
                   QLatin1String("s3cret");
        }));
    }

    void storedMarkupIsFilledAsText()
    {
        const QByteArray markup = "</script><script>document.title='x'</script>";
        // Both values look like script: one has closing and opening script tags, the other a quote
        // meant to break out of a string.
        WriteActive("user=" + markup + "\r\nnote=');document.title='y';//\r\n");
        CCorvaneView* view = OpenAndWait(QStringLiteral("/form.html"));
        QVERIFY(view);
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_FORM_FILL_ALL));
        QVERIFY(WaitUntil([&] {
            return Text(view->Control(), QStringLiteral("document.getElementById('user').value")) ==
                   QString::fromLatin1(markup);
        }));
        // The title stays "form", so neither stored value ran as script.
        Pump(200);
        QCOMPARE(Text(view->Control(), QStringLiteral("document.title")), QStringLiteral("form"));
    }

    void htmlDialogExchangesValuesWithItsPage()
    {
        CDesktopLinks desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("cmd"), &desktop, "Open");
        CRecordingOpener opener;
        ISiteOpener* previous = ISiteOpener::Current();
        ISiteOpener::Register(&opener);
        const QString page = CorvaneTest::FixturePath(QStringLiteral("forms/dialog.htm"));
        // The version value holds a quote and script-like text and must come back unchanged. c=1
        // checks the page's checkbox c.
        const QList<CFormPair> set{{"version", "4.12.014 ');alert(1)//"}, {"c", "1"}};

        // OK: the pairs were filled, the edited values come back.
        {
            CHtmlDialog dialog(page, set);
            bool filled = false;
            connect(&dialog, &CHtmlDialog::Filled, this, [&](bool ok) { filled = ok; });
            dialog.show();
            QVERIFY(WaitUntil([&] { return filled; }));
            CBrowserControl* control = dialog.Control();
            QCOMPARE(Text(control, QStringLiteral("document.getElementById('version').value")),
                     set.at(0).second);
            QCOMPARE(Eval(control, QStringLiteral("document.getElementById('c').checked")),
                     QVariant(true));
            // The note holds &, =, +, %, a CR and an LF. FormData gives it back with the pair as a
            // single \n: "a&b=c+d%\nz".
            Eval(control, QStringLiteral("document.getElementById('note').value='a&b=c+d%\\r\\nz';"
                                         "document.getElementById('home').click();1"));
            // The home link reaches the registered site opener with the product home page. The
            // dialog stays open afterwards.
            QVERIFY(WaitUntil([&] { return opener.opened.size() == 1; }));
            QCOMPARE(opener.opened.at(0), ProductHomePage());
            Pump(200);
            QVERIFY(dialog.isVisible());
            Eval(control, QStringLiteral("document.getElementById('ok').click();1"));
            QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // OK returns version, note and c in this order.
            QCOMPARE(dialog.FormData(),
                     (QList<CFormPair>{
                         {"version", set.at(0).second}, {"note", "a&b=c+d%\nz"}, {"c", "1"}}));
        }
        // Cancel.
        {
            // Given no pairs and closed with Cancel, the dialog ends as Rejected.
            CHtmlDialog dialog(page, {});
            bool filled = false;
            connect(&dialog, &CHtmlDialog::Filled, this, [&](bool) { filled = true; });
            dialog.show();
            QVERIFY(WaitUntil([&] { return filled; }));
            Eval(dialog.Control(), QStringLiteral("document.getElementById('cancel').click();1"));
            QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        Pump(200);
        // No link from either dialog reached the desktop handler. The global handler and opener
        // are then put back.
        QVERIFY2(desktop.opened.isEmpty(), qPrintable(desktop.opened.join(' ')));
        QDesktopServices::unsetUrlHandler(QStringLiteral("cmd"));
        ISiteOpener::Register(previous);
    }

    // The shipped pages: About shows the version in its field; the donation
    // page answers with its checked field after OK and with nothing otherwise.
    void aboutAndDonationPages()
    {
        QString version;
        WithShownDialog(
            [&] { QVERIFY(m_frame->Commands().Execute(Cmd::ID_APP_ABOUT)); },
            [&](CHtmlDialog* dialog) {
                // Looked up by name, with fallbacks, so the script returns '' instead of failing
                // before the field exists.
                const QString field =
                    QStringLiteral("(document.getElementsByName('version')[0]||{}).value||''");
                WaitUntil([&] { return !Text(dialog->Control(), field).isEmpty(); });
                version = Text(dialog->Control(), field);
                Eval(dialog->Control(), QStringLiteral("document.getElementById('ok').click();1"));
            });
        QCOMPARE(version, QString::fromLatin1(CCorvaneApp::kVersionText));

        CAppHooks hooks;
        // The hooks open the dialog over the frame. showHtmlDialog returns the page's answer as
        // text.
        InstallFormsHooks(hooks, [this]() -> QMainWindow* { return m_frame.get(); });
        const QString page = GetProgramFolder() + QStringLiteral("donatedlg.htm");
        // One row per way of closing: OK with tellmore left checked gives "tellmore=1", OK after
        // unchecking it gives nothing, and Cancel gives nothing.
        const struct
        {
            const char* script;
            QString result;
        } cases[] = {
            {"document.getElementById('ok').click();1", QStringLiteral("tellmore=1")},
            {"document.getElementsByName('tellmore')[0].checked=false;"
             "document.getElementById('ok').click();1",
             QString()},
            {"document.getElementById('cancel').click();1", QString()},
        };
        for (const auto& row : cases) {
            // Starts as "not shown", so a row whose call never returns its answer fails the
            // compare.
            QString result = QStringLiteral("not shown");
            WithShownDialog([&] { result = hooks.showHtmlDialog(page); },
                            [&](CHtmlDialog* dialog) {
                                // Waits until the tellmore field exists, so the row's script does
                                // not run on a page still loading.
                                WaitUntil([&] {
                                    return Eval(dialog->Control(),
                                                QStringLiteral("!!document.getElementsByName("
                                                               "'tellmore')[0]"))
                                        .toBool();
                                });
                                Eval(dialog->Control(), QString::fromLatin1(row.script));
                            });
            QCOMPARE(result, row.result);
        }
    }
};

CORVANE_TEST_CLASS(FormsWebTest)
#include "FormsWebTest.moc"

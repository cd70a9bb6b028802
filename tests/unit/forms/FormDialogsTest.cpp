// The form commands over fakes: saving the active form (file dialog, merge
// question, messages), the two dialogs over the forms folder, the active
// list's saving at exit, and the HTML dialog's links and fill lines.

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "ScriptedFileDialogs.h"
#include "app/CorvaneApp.h"
#include "app/RunProgram.h"
#include "app/Settings.h"
#include "app/SiteOpener.h"
#include "forms/FormsInstall.h"
#include "forms/HtmlDialog.h"
#include "forms/formdata/ActiveForms.h"
#include "forms/formdata/FormCommands.h"
#include "forms/formdata/FormFileDialogs.h"
#include "forms/formdata/FormPage.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/FakeBrowserControl.h"

namespace {

// Records each local file path or program name it is asked to open and reports success or failure
// as set in succeed.
class CRecordingLauncher : public IProgramLauncher
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened << url.toLocalFile();
        return succeed;
    }
    bool StartProgram(const QString& program, const QStringList&, const QString&, int*) override
    {
        opened << program;
        return succeed;
    }
    QStringList opened;
    bool succeed = true;
};

// Records each site address instead of opening it.
class CRecordingOpener : public ISiteOpener
{
public:
    void OpenSiteUrl(const QString& url) override { opened << url; }
    QStringList opened;
};

// Collects item texts in list order, or only those of selected items when asked.
QStringList ListTexts(const QListWidget* list, bool selectedOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (!selectedOnly || list->item(i)->isSelected()) {
            texts << list->item(i)->text();
        }
    }
    return texts;
}

// A describe answer of one form named `name` with a text field, a password
// field, a checked box and a select.
QString OneForm(const QString& name, const QString& user, const QString& password)
{
    // Each argument is wrapped in double quotes but not escaped, so callers must pass no quote or
    // backslash.
    return QStringLiteral(
               R"([{"index":0,"name":%1,"elements":[)"
               R"({"tag":"input","type":"text","name":"user","value":%2,"valueAttr":null},)"
               R"({"tag":"input","type":"password","name":"pw","value":%3,"valueAttr":null},)"
               R"({"tag":"input","type":"checkbox","name":"c","value":"x","checked":true,"valueAttr":"x"},)"
               R"({"tag":"input","type":"submit","name":"go","value":"Go","valueAttr":"Go"},)"
               R"({"tag":"select","type":"select-multiple","name":"s","value":"",)"
               R"("valueAttr":null,"options":[{"text":"Red","selected":true},)"
               R"({"text":"Blue","selected":true},{"text":"Green","selected":false}]}]}])")
        .arg(QStringLiteral("\"") + name + QStringLiteral("\""),
             QStringLiteral("\"") + user + QStringLiteral("\""),
             QStringLiteral("\"") + password + QStringLiteral("\""));
}

}  // namespace

class FormDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    // Every test gets a fresh temporary root holding the program, data and registry folders,
    // freshly loaded settings and an empty active list, so the shared CActiveForms instance
    // carries nothing between tests.
    void init()
    {
        m_root.reset(new QTemporaryDir);
        SetProgramFolderOverride(m_root->path() + QStringLiteral("/program/"));
        SetDataFolderOverride(m_root->path() + QStringLiteral("/data/"));
        QDir().mkpath(m_root->path() + QStringLiteral("/program"));
        CRegistry::SetInstanceFolder(m_root->path() + QStringLiteral("/registry"));
        ResetSettingsStore();
        LoadSettings();
        CActiveForms::Instance().SetNames({});
    }
    // Empties the shared list and settings before clearing the folder overrides and deleting the
    // temporary root.
    void cleanup()
    {
        CActiveForms::Instance().SetNames({});
        ResetSettingsStore();
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
        m_root.reset();
    }

    void savesTheActiveForm()
    {
        CFakeBrowserControl control;
        control.SetLocation(QStringLiteral("http://127.0.0.1/form.html"));
        control.SetScriptAnswer(DescribeFormsScript(true),
                                OneForm(QStringLiteral("log/in"), "john", "pw1"));
        const QString path = FormsFolder() + QStringLiteral("login.fmd");
        CScriptedFileDialogs dialogs({path});
        CRecordingPrompter prompter;
        bool written = false;
        // The result arrives through the callback; the test waits until the file dialog has been
        // asked once, then checks it.
        SaveActiveForm(&control, nullptr, [&](bool ok) { written = ok; });
        QVERIFY(WaitUntil([&] { return dialogs.requests.size() == 1; }));
        QVERIFY(written);
        const CFileDialogRequest& request = dialogs.requests.at(0);
        QVERIFY(request.save);
        QCOMPARE(request.folder, FormsFolder());
        QCOMPARE(request.defaultSuffix, QStringLiteral("fmd"));
        QVERIFY(request.filter.contains(QStringLiteral("(*.fmd)")));
        QVERIFY(!request.confirmOverwrite);
        // The page's form name becomes a safe file name.
        QCOMPARE(request.fileName, QStringLiteral("log in"));
        // Lines follow form order: the text and password values, the checked box's value and the
        // multi-select's selected option texts joined with '|'; the submit button "go" is not
        // written, and no question is asked for a new file.
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("user=john\r\npw=pw1\r\nc=x\r\ns=Red|Blue\r\n"));
        QVERIFY(prompter.Asked().isEmpty());

        // Again with other values: merge (Yes), then the password's question
        // shows no password; "No" keeps it.
        control.SetScriptAnswer(DescribeFormsScript(true), OneForm("", "jane", "pw2"));
        // An empty form name gives an empty suggested file name, checked below; the three answers
        // go to the merge question, the user change and the password change.
        dialogs.answers = {path};
        prompter.Script(PromptResult::Yes);  // merge
        prompter.Script(PromptResult::Yes);  // user
        prompter.Script(PromptResult::No);   // pw
        SaveActiveForm(&control, nullptr, [&](bool ok) { written = ok; });
        QVERIFY(WaitUntil([&] { return dialogs.requests.size() == 2; }));
        QVERIFY(written);
        QCOMPARE(dialogs.requests.at(1).fileName, QString());
        const QStringList asked = prompter.AskedTexts();
        // Three questions in order: merge with YesNoCancel buttons, user with both values shown,
        // password with neither value shown.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(0), QStringLiteral("Do you wish to merge with existing entries?\r\n"
                                             "Choose <No> will clear existing entries."));
        QCOMPARE(prompter.Asked().at(0).buttons, PromptButtons::YesNoCancel);
        QVERIFY(asked.at(1).contains(QStringLiteral("Old Value:john\r\nNew Value:jane")));
        QVERIFY(!asked.at(2).contains(QStringLiteral("pw1")));
        QVERIFY(!asked.at(2).contains(QStringLiteral("pw2")));
        // The user value took the Yes; the password kept pw1 because its question was answered No.
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("user=jane\r\npw=pw1\r\nc=x\r\ns=Red|Blue\r\n"));

        // "No": the file starts empty. "Cancel": nothing is written.
        prompter.Script(PromptResult::Cancel);
        // Cancel at the merge question writes nothing and reports false.
        dialogs.answers = {path};
        SaveActiveForm(&control, nullptr, [&](bool ok) { written = ok; });
        QVERIFY(WaitUntil([&] { return dialogs.requests.size() == 3; }));
        QVERIFY(!written);
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("user=jane\r\npw=pw1\r\nc=x\r\ns=Red|Blue\r\n"));
        // No at the merge question clears the old entries, so the new values are written as they
        // are and pw becomes pw2.
        prompter.Script(PromptResult::No);
        dialogs.answers = {path};
        SaveActiveForm(&control, nullptr, [&](bool ok) { written = ok; });
        QVERIFY(WaitUntil([&] { return dialogs.requests.size() == 4; }));
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("user=jane\r\npw=pw2\r\nc=x\r\ns=Red|Blue\r\n"));
    }

    void savingTellsWhatWentWrong()
    {
        CFakeBrowserControl control;
        control.SetLocation(QStringLiteral("http://127.0.0.1/form.html"));
        CRecordingPrompter prompter;
        CScriptedFileDialogs dialogs;
        // Counting finishes lets each case wait for its own completion.
        int finished = 0;
        bool written = true;
        auto done = [&](bool ok) {
            written = ok;
            ++finished;
        };

        // No form around the focus.
        control.SetScriptAnswer(DescribeFormsScript(true), QStringLiteral("[]"));
        // An empty describe answer means there is no form; one information message is shown and no
        // file dialog opens.
        prompter.Script(PromptResult::Ok);
        SaveActiveForm(&control, nullptr, done);
        QVERIFY(WaitUntil([&] { return finished == 1; }));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{
                     QStringLiteral("No active forms! Please click to activate one form first.")});
        QCOMPARE(prompter.Asked().at(0).icon, PromptIcon::Information);
        QVERIFY(dialogs.requests.isEmpty());

        // The dialog cancelled: nothing happens.
        control.SetScriptAnswer(DescribeFormsScript(true), OneForm("f", "a", "b"));
        // With no scripted answer the file dialog returns nothing, which reports false and asks no
        // further question.
        SaveActiveForm(&control, nullptr, done);
        QVERIFY(WaitUntil([&] { return finished == 2; }));
        QVERIFY(!written);
        QCOMPARE(prompter.Asked().size(), 1);

        // A file that cannot be written is named in a message.
        const QString blocker = m_root->path() + QStringLiteral("/blocker");
        // A regular file stands where the parent folder would be, so the write fails and the error
        // message must carry the full path.
        QVERIFY(CorvaneTest::WriteTestFile(blocker, "x"));
        const QString path = blocker + QStringLiteral("/f.fmd");
        dialogs.answers = {path};
        prompter.Script(PromptResult::Ok);
        SaveActiveForm(&control, nullptr, done);
        QVERIFY(WaitUntil([&] { return finished == 3; }));
        QVERIFY(!written);
        QCOMPARE(prompter.Asked().size(), 2);
        QVERIFY(prompter.AskedTexts().at(1).contains(path));
        QCOMPARE(prompter.Asked().at(1).icon, PromptIcon::Error);
    }

    void activeFilesDialogSetsTheActiveList()
    {
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("b.fmd"), "n=1\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("a.fmd"), "n=2\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("C.FMD"), "n=3\r\n"));
        // The stored list has empty parts, so loading must drop them and keep the order b, a, with
        // b.fmd's "n" found first.
        AppSettings().SetString(QStringLiteral("ActiveFormList"), QStringLiteral(",b,,a,"));
        CActiveForms::Instance().Load();
        QCOMPARE(CActiveForms::Instance().Names(), (QStringList{"b", "a"}));
        QCOMPARE(CActiveForms::Instance().Data().Find(QStringLiteral("n"))->value,
                 QStringLiteral("1"));

        {
            // Cancel changes nothing.
            CActiveFormsDialog dialog;
            // The dialog lists all form files sorted as shown and preselects the active names.
            QCOMPARE(ListTexts(dialog.List()), (QStringList{"a", "b", "C"}));
            QCOMPARE(ListTexts(dialog.List(), true), (QStringList{"a", "b"}));
            dialog.List()->item(2)->setSelected(true);
            // The button named "2" closes without applying, so selecting C before it changes
            // nothing.
            dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
            QCOMPARE(CActiveForms::Instance().Names(), (QStringList{"b", "a"}));
        }
        {
            // OK takes the selection in list order and rebuilds the data.
            CActiveFormsDialog dialog;
            // The button named "1" accepts; names are taken in list order, so the list becomes a,
            // b and a.fmd's "n" is now found first.
            dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(CActiveForms::Instance().Names(), (QStringList{"a", "b"}));
            QCOMPARE(CActiveForms::Instance().Data().Find(QStringLiteral("n"))->value,
                     QStringLiteral("2"));
        }

        // The exit's save puts the list into corvane.ini.
        CCorvaneApp app;
        // With the forms hooks installed, the exit save writes the active list to the settings
        // file as one CRLF-ended line.
        InstallFormsHooks(app.Hooks(), {});
        app.SaveAllData();
        QVERIFY(SettingsFilePath().endsWith(QStringLiteral("corvane.ini")) ||
                SettingsFilePath().endsWith(QStringLiteral(".ini")));
        const QByteArray ini = CorvaneTest::ReadTestFile(SettingsFilePath());
        QVERIFY2(ini.contains("\nActiveFormList=a,b\r\n"), ini.constData());
    }

    void anActiveListNeverLoadedIsNotSaved()
    {
        AppSettings().SetString(QStringLiteral("ActiveFormList"), QStringLiteral("a,b"));
        // Save on an instance that was never loaded leaves the stored value as it is; only after
        // Load does Save write, here the single name "c".
        CActiveForms fresh;
        fresh.Save();
        QCOMPARE(AppSettings().String(QStringLiteral("ActiveFormList")), QStringLiteral("a,b"));
        fresh.Load();
        fresh.SetNames({"c"});
        fresh.Save();
        QCOMPARE(AppSettings().String(QStringLiteral("ActiveFormList")), QStringLiteral("c"));
    }

    void formFilesDialogEditsAndDeletes()
    {
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("b.fmd"), "n=1\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("A.fmd"), "n=2\r\n"));
        CActiveForms::Instance().SetNames({"A", "b"});
        CRecordingLauncher launcher;
        SetProgramLauncher(&launcher);
        CRecordingPrompter prompter;

        CFormFilesDialog dialog;
        QCOMPARE(ListTexts(dialog.List()), (QStringList{"A", "b"}));
        QCOMPARE(ListTexts(dialog.List(), true), QStringList{"A"});
        // The button named "3" opens the selected file through the launcher, which records its
        // full path.
        dialog.findChild<QPushButton*>(QStringLiteral("3"))->click();
        QCOMPARE(launcher.opened, QStringList{FormsFolder() + QStringLiteral("A.fmd")});

        // No handler: a message naming the file.
        launcher.succeed = false;
        // With the launcher failing, one message names the file.
        prompter.Script(PromptResult::Ok);
        dialog.EditSelected();
        QCOMPARE(prompter.Asked().size(), 1);
        QVERIFY(prompter.AskedTexts().at(0).contains(FormsFolder() + QStringLiteral("A.fmd")));

        // Delete: at once, no question; the active list keeps the name.
        dialog.findChild<QPushButton*>(QStringLiteral("4"))->click();
        // The file is gone and the list shows only b, with no extra question.
        QVERIFY(!QFile::exists(FormsFolder() + QStringLiteral("A.fmd")));
        QCOMPARE(ListTexts(dialog.List()), QStringList{"b"});
        QCOMPARE(prompter.Asked().size(), 1);
        QCOMPARE(CActiveForms::Instance().Names(), (QStringList{"A", "b"}));
        // The data keeps both entries, so deleting a file does not rebuild the active data.
        QCOMPARE(CActiveForms::Instance().Data().Size(), 2);
        // Unregisters the fake before it goes out of scope.
        SetProgramLauncher(nullptr);
    }

    void htmlDialogFillsAndFollowsItsLinks()
    {
        // The fill script is placed where the dialog reads it, so its text can be found in the
        // recorded calls.
        QVERIFY(CorvaneTest::WriteTestFile(
            GetProgramFolder() + QStringLiteral("biscripts/FillFormField.js"),
            "function FillFormField(){}"));
        CRecordingOpener opener;
        // The current opener is saved so it can be restored after the test.
        ISiteOpener* previous = ISiteOpener::Current();
        ISiteOpener::Register(&opener);
        auto* control = new CFakeBrowserControl;
        control->SetRaiseOnNavigate(false);
        // The version value holds a quote, a parenthesis and a comment marker; the check below
        // expects the fill lines to appear only in JsStringLiteral's quoted form.
        const QList<CFormPair> set{{"version", "');alert(1)//"}, {"n", "v"}};
        CHtmlDialog dialog(QStringLiteral("/x/about.htm"), set, nullptr, control);
        // Construction navigates at once to the page as a file URL.
        QVERIFY(control->Calls().at(0).startsWith(QStringLiteral("Navigate2 file:///x/about.htm")));
        control->SetLocation(QStringLiteral("file:///x/about.htm"));

        // The fill lines run once the top document has loaded, after the script.
        QSignalSpy filled(&dialog, &CHtmlDialog::Filled);
        // A subframe's completion, marked false, does not fill; the top document's completion
        // fills exactly once.
        control->FireDocumentComplete(QStringLiteral("file:///x/frame.htm"), false);
        control->FireDocumentComplete(QStringLiteral("file:///x/about.htm"));
        QVERIFY(WaitUntil([&] { return filled.size() == 1; }));
        const QString calls = control->Calls().join(QLatin1Char('\n'));
        QVERIFY(calls.contains(QStringLiteral("function FillFormField(){}")));
        QVERIFY(calls.contains(JsStringLiteralOf(FillFormFieldLines(set))));

        // Links: other addresses load; gohome opens a site and stays; cancel ends.
        QVERIFY(!control->FireBeforeNavigate2(QStringLiteral("file:///x/more.htm")));
        dialog.show();
        // gohome passes a site to the opener and keeps the dialog open.
        QVERIFY(control->FireBeforeNavigate2(QStringLiteral("cmd://gohome")));
        QVERIFY(WaitUntil([&] { return opener.opened.size() == 1; }));
        QVERIFY(dialog.isVisible());
        // The cmd link is matched in any case and with a trailing slash; cancel closes the dialog
        // as Rejected and FormData still returns the pairs it was given.
        QVERIFY(control->FireBeforeNavigate2(QStringLiteral("CMD://Cancel/")));
        QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.FormData(), set);
        ISiteOpener::Register(previous);
    }

private:
    // The literal form a text takes inside a recorded run (the toolkit runs
    // script text through its own literal).
    static QString JsStringLiteralOf(const QString& text);

    // Created in init and deleted in cleanup after the folder overrides are cleared.
    std::unique_ptr<QTemporaryDir> m_root;
};

#include "platform/JsString.h"

// Uses the same quoting the dialog is expected to apply, so the recorded calls can be searched for
// the exact text.
QString FormDialogsTest::JsStringLiteralOf(const QString& text)
{
    return JsStringLiteral(text);
}

CORVANE_TEST_CLASS(FormDialogsTest)
#include "FormDialogsTest.moc"

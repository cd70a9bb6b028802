// The URL filter's list editor over the shared list-editing model, its
// commands and its options page.

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/FilterListModel.h"
#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterCommands.h"
#include "filter/urlfilter/UrlFilterEditor.h"

namespace {

// Tests the list editor for the URL filter's black and white lists at three levels. These are the
// shared list model under a URL filter policy, the editor dialog driven through an injected runner
// that clicks its controls, and the commands and options page that open the editors and switch the
// filter. init resets the filter singleton and loads it from a temporary directory, so lists saved
// with OK land there as ufblack.ini or ufwhite.ini. cleanup removes the runner, resets the filter
// and deletes those files. Warnings that the dialog shows go to a recording prompter, which
// answers with scripted results and keeps their texts.
CFilterListPolicy UrlFilterPolicy()
{
    CFilterListPolicy policy;
    policy.foldCase = true;
    policy.multiSelect = true;
    policy.starBeforeCommentMark = true;
    return policy;
}

using R = CFilterListModel::EResult;

}  // namespace

class UrlFilterEditorTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Builds the full path of a file in the temporary directory that the filter was loaded from.
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    void init()
    {
        // Loading from the empty temporary directory gives empty lists, whose files, once written,
        // go into that directory.
        CUrlFilter::Instance().Reset();
        CUrlFilter::Instance().Load(m_dir.path() + QLatin1Char('/'));
    }
    void cleanup()
    {
        // An empty runner removes the lambda set by a test, which can capture that test's locals
        // by reference.
        SetUrlFilterDialogRunner({});
        CUrlFilter::Instance().Reset();
        QFile::remove(Path("ufblack.ini"));
        QFile::remove(Path("ufwhite.ini"));
    }

    // The model under the URL filter's policy: one action on [ads, zed].
    void modelTable_data()
    {
        QTest::addColumn<QString>("action");  // add, modify, remove
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("entries");
        // The model is built from {"ZED", "ads"} and folds that to this sorted, lower-cased start.
        const QStringList start{"ads", "zed"};
        QTest::newRow("duplicate without case")
            << "add" << QList<int>{} << "ADS" << int(R::Duplicate) << start;
        // Blanks around the text are trimmed, and the lower-cased result is inserted in sorted
        // order.
        QTest::newRow("lower-cased")
            << "add" << QList<int>{} << " New " << int(R::Done) << QStringList{"ads", "new", "zed"};
        QTest::newRow("blank") << "add" << QList<int>{} << "  " << int(R::Blank) << start;
        // A leading "#" gets a "*" put before it, and "*#x" sorts before "ads" because "*" comes
        // before letters.
        QTest::newRow("comment mark")
            << "add" << QList<int>{} << "#x" << int(R::Done) << QStringList{"*#x", "ads", "zed"};
        QTest::newRow("section mark") << "add" << QList<int>{} << "[::1]" << int(R::Done)
                                      << QStringList{"*[::1]", "ads", "zed"};
        // Modify needs exactly one selected row: two give NotOneSelected, none gives NoSelection,
        // and the list stays as it was.
        QTest::newRow("modify two")
            << "modify" << QList<int>{0, 1} << "b" << int(R::NotOneSelected) << start;
        QTest::newRow("modify none")
            << "modify" << QList<int>{} << "b" << int(R::NoSelection) << start;
        QTest::newRow("modify to duplicate")
            << "modify" << QList<int>{1} << "ADS" << int(R::Duplicate) << start;
        // Row 1, "zed", becomes "ab", and the list is sorted again, so "ab" ends up before "ads".
        QTest::newRow("modify sorts")
            << "modify" << QList<int>{1} << "Ab" << int(R::Done) << QStringList{"ab", "ads"};
        QTest::newRow("modify blank") << "modify" << QList<int>{0} << " " << int(R::Blank) << start;
        QTest::newRow("remove none")
            << "remove" << QList<int>{} << "" << int(R::NoSelection) << start;
        // The order of the selected rows does not matter; both entries go.
        QTest::newRow("remove both")
            << "remove" << QList<int>{1, 0} << "" << int(R::Done) << QStringList{};
    }
    void modelTable()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, selected);
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QStringList, entries);
        // Each row gets a new model, so no row's change reaches the next.
        CFilterListModel model({"ZED", "ads"}, UrlFilterPolicy());
        model.SelectRows(selected);
        // Starts as Done and is overwritten by whichever action the row names; any action other
        // than add or modify removes.
        R got = R::Done;
        if (action == "add") {
            got = model.Add(text);
        } else if (action == "modify") {
            got = model.Modify(text);
        } else {
            got = model.Remove();
        }
        QCOMPARE(int(got), result);
        QCOMPARE(model.Entries(), entries);
    }

    // Several rows select only under a multi-selection policy; the edit
    // field gets text only for exactly one.
    void selection()
    {
        CFilterListModel multi({"a", "b", "c"}, UrlFilterPolicy());
        // Rows asked for as {2, 0} come back sorted as {0, 2}, and Selected() gives -1 while more
        // than one row is selected.
        QCOMPARE(multi.SelectRows({2, 0}), QString());
        QCOMPARE(multi.SelectedRows(), (QList<int>{0, 2}));
        QCOMPARE(multi.Selected(), -1);
        QCOMPARE(multi.SelectRows({1}), QStringLiteral("b"));
        CFilterListModel single({"a", "b", "c"});
        // With the default policy, asking for rows 2 and 0 puts row 0's "a" in the edit field.
        QCOMPARE(single.SelectRows({2, 0}), QStringLiteral("a"));
        // "#A" is kept as typed: no "*" is put before it and it is not lower-cased under the
        // default policy.
        QCOMPARE(single.Add("#A"), R::Done);  // the popup lists keep text as typed
        QVERIFY(single.Entries().contains("#A"));
    }

    // The dialog: caption, instruction, controls, messages; OK replaces the
    // list, rebuilds its index and writes its file at once.
    void editorOk()
    {
        CUrlFilter::Instance().SetPatterns(UrlFilterListKind::Black, {"zed", "ads"});
        CRecordingPrompter prompter;
        // One Ok for each of the three warnings that the runner sets off below.
        prompter.Script(PromptResult::Ok);
        prompter.Script(PromptResult::Ok);
        prompter.Script(PromptResult::Ok);
        QString title;
        QString instruction;
        QString suggested;
        // The runner stands in for showing the dialog: it finds the controls by their object
        // names, drives them like a user and returns the dialog's result.
        SetUrlFilterDialogRunner([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* list = dialog.findChild<QListWidget*>("1013");
            auto* edit = dialog.findChild<QLineEdit*>("1016");
            auto* add = dialog.findChild<QPushButton*>("1014");
            auto* remove = dialog.findChild<QPushButton*>("1015");
            auto* modify = dialog.findChild<QPushButton*>("1017");
            // If any control is missing the runner rejects, so EditUrlFilterList returns false and
            // the test fails at its QVERIFY.
            if (!list || !edit || !add || !remove || !modify ||
                !dialog.findChild<QPushButton*>("1113")) {
                return int(QDialog::Rejected);
            }
            // The last label with text is taken as the instruction.
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    instruction = label->text();
                }
            }
            suggested = edit->text();
            // Each of these three clicks fails one check and raises one warning, in the order the
            // prompter records.
            remove->click();  // nothing selected
            list->item(0)->setSelected(true);
            list->item(1)->setSelected(true);
            edit->setText("x");
            modify->click();  // two selected
            edit->setText("ADS");
            add->click();  // a duplicate
            edit->setText("Banner");
            // "Banner" is stored as "banner", and it is the only change that reaches the list.
            add->click();
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        });
        QVERIFY(EditUrlFilterList(UrlFilterListKind::Black, "http://x.com/ad.gif", nullptr));
        QCOMPARE(title, QStringLiteral("Universal URL Filter: Black List"));
        QCOMPARE(instruction, QString::fromLatin1(kUrlFilterInstruction));
        QCOMPARE(suggested, QStringLiteral("http://x.com/ad.gif"));
        QCOMPARE(prompter.AskedTexts(),
                 (QStringList{"Please select at least one item to delete!",
                              "Please select one and only one item for modification!",
                              "Filter already exists!"}));
        const CUrlFilterList& list = CUrlFilter::Instance().List(UrlFilterListKind::Black);
        // The new list is sorted and lower-cased, and MatchesUrlList gives the 1-based position of
        // the first pattern found, so "banner" gives 2.
        QCOMPARE(list.Patterns(), (QStringList{"ads", "banner", "zed"}));
        QCOMPARE(MatchesUrlList(list, u"http://a.com/banner.png"), 2);
        QFile file(Path("ufblack.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds one entry per line, in sorted order, with CR LF endings.
        QCOMPARE(file.readAll(), QByteArray("ads\r\nbanner\r\nzed\r\n"));
        QVERIFY(!CUrlFilter::Instance().IsChanged(UrlFilterListKind::Black));
    }

    void editorCancelChangesNothing()
    {
        CUrlFilter::Instance().SetPatterns(UrlFilterListKind::White, {"good"});
        SetUrlFilterDialogRunner([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("1016")->setText("more");
            dialog.findChild<QPushButton*>("1014")->click();
            // The entry added before Rejected must reach neither the list nor its file.
            return int(QDialog::Rejected);
        });
        QVERIFY(!EditUrlFilterList(UrlFilterListKind::White, QString(), nullptr));
        QCOMPARE(CUrlFilter::Instance().List(UrlFilterListKind::White).Patterns(),
                 QStringList{"good"});
        // No white list file existed before, and Cancel must not create one.
        QVERIFY(!QFile::exists(Path("ufwhite.ini")));
    }

    // 33086 and 33085 open the editors; page 315's buttons run them, and its
    // OK writes both settings and switches the filter at once.
    void commandsAndOptionsPage()
    {
        QWidget owner;
        CCommandMap commands(&owner);
        RegisterUrlFilterCommands(commands);
        QStringList titles;
        SetUrlFilterDialogRunner([&](QDialog& dialog) {
            titles.append(dialog.windowTitle());
            return int(QDialog::Rejected);
        });
        CSettings& settings = AppSettings();
        const int enabledBefore = settings.Int("EnableNSHdl");
        const int replaceBefore = settings.Int("ReplaceBlockedImg");
        // The guard restores both settings and turns the filter off even when a failed check
        // leaves the function early.
        const auto restore = qScopeGuard([&] {
            settings.SetInt("EnableNSHdl", enabledBefore);
            settings.SetInt("ReplaceBlockedImg", replaceBefore);
            SetUrlFilterEnabled(false);
        });
        settings.SetInt("EnableNSHdl", 0);
        settings.SetInt("ReplaceBlockedImg", 1);
        SetUrlFilterEnabled(false);
        // The page gets a callback that triggers the command with the given id, so its buttons
        // open the editors through the command map.
        COpUrlFilter page([&](int id) { commands.Action(id)->trigger(); });
        auto* enable = page.findChild<QCheckBox*>("1160");
        auto* replace = page.findChild<QCheckBox*>("1159");
        QVERIFY(enable && replace);
        // The check boxes start from the settings as they were set just above.
        QVERIFY(!enable->isChecked() && replace->isChecked());
        page.findChild<QPushButton*>("1012")->click();
        page.findChild<QPushButton*>("1013")->click();
        QCOMPARE(titles, (QStringList{"Universal URL Filter: Black List",
                                      "Universal URL Filter: White List"}));
        enable->setChecked(true);
        replace->setChecked(false);
        QCOMPARE(settings.Int("EnableNSHdl"), 0);  // nothing before OK
        page.Apply();
        QCOMPARE(settings.Int("EnableNSHdl"), 1);
        QCOMPARE(settings.Int("ReplaceBlockedImg"), 0);
        QVERIFY(CUrlFilter::Instance().IsEnabled());
        // Unchecking and applying again turns the filter off, so Apply switches it in both
        // directions.
        enable->setChecked(false);
        page.Apply();
        QVERIFY(!CUrlFilter::Instance().IsEnabled());
    }
};

CORVANE_TEST_CLASS(UrlFilterEditorTest)
#include "UrlFilterEditorTest.moc"

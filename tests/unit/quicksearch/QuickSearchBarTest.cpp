// The quick-search bar over a recording host: choosing an engine (and the
// search it may start), the first engine at creation, the history in the
// box's list, cleaning it, the prompt text and the keyword the bar reads.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "RecordingPrompter.h"
#include "SearchFixture.h"
#include "address/CommandRunner.h"
#include "address/quicksearch/QuickSearchBar.h"
#include "address/quicksearch/SearchHistory.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"

using QuickSearchTests::CSearchFixture;

namespace {
// A bar as the frame makes it, over the fixture's host and quick search.
struct CBarFixture : CSearchFixture
{
    // Cleans the history singleton first so entries left by other tests don't show up in list
    // checks. Hands the fixture's quick search to the runner and writes two engines into the
    // fixture folder.
    CBarFixture() : commands(&window), runner(host)
    {
        CSearchHistory::Instance().Clean();
        runner.Handlers().quickSearch = &quickSearch;
        Engine(QStringLiteral("Bing.qseg"), "[General]\r\nurl=http://b.example/?q=$key");
        Engine(QStringLiteral("Wiki.qseg"), "[General]\r\nurl=http://w.example/?s=$key");
    }
    // Makes the bar on first use, so a test such as firstEngineIsTheFirstFileInMenuOrder can write
    // files before the bar exists.
    CQuickSearchBar& Bar()
    {
        if (!bar) {
            bar = new CQuickSearchBar(commands, runner, &window);
        }
        return *bar;
    }
    // The texts of the combo box's list rows, top to bottom.
    QStringList ListRows()
    {
        QStringList rows;
        for (int i = 0; i < Bar().Box()->count(); ++i) {
            rows << Bar().Box()->itemText(i);
        }
        return rows;
    }

    // Declared first, so it is built before commands and the bar, which use it as parent, and
    // destroyed after them.
    QWidget window;
    CCommandMap commands;
    CCommandRunner runner;
    // Owned by window through the Qt parent, so it is never deleted here.
    CQuickSearchBar* bar = nullptr;
};
}  // namespace

class QuickSearchBarTest : public QObject
{
    Q_OBJECT
private slots:
    // Cases for SelectEngine. A name without .qseg is looked up in the QuickSearch folder. A
    // missing or empty name returns false and keeps the current engine. Text in the box searches
    // at once only when AutoSearchAtSelect is 1.
    void selectEngine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("atSelect");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("empty box: no search") << "" << 1 << "Wiki" << true << QStringList{};
        QTest::newRow("keyword: searches at once")
            << "kw" << 1 << "Wiki" << true << QStringList{"OpenUrl(http://w.example/?s=kw)"};
        // A leading / is dropped from the keyword, and a name that already ends in .qseg is found
        // too.
        QTest::newRow("one leading slash dropped")
            << "/kw" << 1 << "Wiki.qseg" << true << QStringList{"OpenUrl(http://w.example/?s=kw)"};
        QTest::newRow("never with AutoSearchAtSelect 0")
            << "kw" << 0 << "Wiki" << true << QStringList{};
        QTest::newRow("missing file: nothing changes")
            << "kw" << 1 << "Gone" << false << QStringList{};
        QTest::newRow("empty path: nothing changes") << "kw" << 1 << "" << false << QStringList{};
    }
    void selectEngine()
    {
        QFETCH(QString, typed);
        QFETCH(int, atSelect);
        QFETCH(QString, engine);
        QFETCH(bool, selected);
        QFETCH(QStringList, calls);
        CBarFixture f;
        CQuickSearchBar& bar = f.Bar();
        // An engine is chosen first so that a failed selection can be seen leaving it in place.
        QVERIFY(bar.SelectEngine(QStringLiteral("Bing")));
        QCOMPARE(bar.EngineButton()->text(), QStringLiteral("Bing"));
        // Set only after the first selection, which ran with the box still empty.
        PutInt(QStringLiteral("AutoSearchAtSelect"), atSelect);
        bar.Box()->setEditText(typed);
        QCOMPARE(bar.SelectEngine(engine), selected);
        const QString expected = selected ? QStringLiteral("Wiki") : QStringLiteral("Bing");
        QCOMPARE(bar.EngineButton()->text(), expected);
        QCOMPARE(bar.CurrentEngine(),
                 f.Path(QStringLiteral("data/QuickSearch/%1.qseg").arg(expected)));
        QCOMPARE(f.host.calls, calls);
        // A search puts its keyword on top of the history.
        QCOMPARE(CSearchHistory::Instance().Entries().value(0), calls.isEmpty() ? QString() : "kw");
    }

    void firstEngineIsTheFirstFileInMenuOrder()
    {
        CBarFixture f;
        // A subfolder sits in the engine folder, and the order file lists Wiki.qseg before
        // Bing.qseg. The bar picks Wiki, the first engine file in that order.
        QVERIFY(QDir().mkpath(f.Path(QStringLiteral("data/QuickSearch/A folder"))));
        f.Engine(QStringLiteral("MenuOrderW.ini"), "Wiki.qseg\r\nBing.qseg\r\n");
        f.Bar().SelectFirstEngine();
        QCOMPARE(f.Bar().EngineButton()->text(), QStringLiteral("Wiki"));
        QCOMPARE(f.Bar().CurrentEngine(), f.Path(QStringLiteral("data/QuickSearch/Wiki.qseg")));
    }

    void searchesKeepTheHistoryInTheListAndCleanEmptiesIt()
    {
        CBarFixture f;
        CQuickSearchBar& bar = f.Bar();
        QVERIFY(bar.SelectEngine(QStringLiteral("Bing")));
        // The third word differs from the first only in case and surrounding spaces. The history
        // keeps one entry, trimmed to FOO and moved to the top, while the search itself uses the
        // untrimmed text, giving %20 on both sides.
        for (const char* word : {"foo", "bar", " FOO "}) {
            bar.Box()->setEditText(QString::fromLatin1(word));
            QVERIFY(f.commands.Execute(Cmd::ID_QUICK_SEARCH));
        }
        QCOMPARE(f.ListRows(), (QStringList{"FOO", "bar"}));
        // The typed text stays while the list changes under it.
        QCOMPARE(bar.Box()->currentText(), QStringLiteral(" FOO "));
        QCOMPARE(f.host.calls, (QStringList{"OpenUrl(http://b.example/?q=foo)",
                                            "OpenUrl(http://b.example/?q=bar)",
                                            "OpenUrl(http://b.example/?q=%20FOO%20)"}));
        // Saved first so that the clean step has a file to delete.
        QVERIFY(CSearchHistory::Instance().Save());
        QVERIFY(QFile::exists(CSearchHistory::FilePath()));

        // Cleaning empties the box's list, the history singleton and the saved file together.
        QVERIFY(f.commands.Execute(Cmd::ID_CLEAN_SEARCH_HISTORY));
        QCOMPARE(f.ListRows(), QStringList{});
        QVERIFY(CSearchHistory::Instance().Entries().isEmpty());
        QVERIFY(!QFile::exists(CSearchHistory::FilePath()));
    }

    void promptTextIsNeverTheKeyword()
    {
        CBarFixture f;
        CQuickSearchBar& bar = f.Bar();
        // The cue is placeholder text in grey 0x7F, not text in the edit, so GetKeyword still
        // returns empty.
        bar.SetCue(QStringLiteral("Search the web"));
        QLineEdit* edit = bar.Box()->lineEdit();
        QCOMPARE(edit->placeholderText(), QStringLiteral("Search the web"));
        QCOMPARE(edit->palette().color(QPalette::PlaceholderText), QColor(0x7F, 0x7F, 0x7F));
        QCOMPARE(bar.GetKeyword(), QString());
        // The search runs with an empty keyword, never the prompt.
        QVERIFY(bar.SelectEngine(QStringLiteral("Bing")));
        QVERIFY(f.commands.Execute(Cmd::ID_QUICK_SEARCH));
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(http://b.example/?q=)"});
        // Focus takes the prompt away; losing it brings it back.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        QCOMPARE(edit->placeholderText(), QString());
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
        QCOMPARE(edit->placeholderText(), QStringLiteral("Search the web"));
    }

    // No SelectEngine call is made, so the bar has no current engine and the quick search rejects
    // the empty path before the host is called.
    void searchWithoutEngineReportsTheEmptyPath()
    {
        CBarFixture f;
        f.Bar().Box()->setEditText(QStringLiteral("kw"));
        // No engine chosen: the quick search's own message for an empty path.
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        QVERIFY(f.commands.Execute(Cmd::ID_QUICK_SEARCH));
        QCOMPARE(prompter.AskedTexts(), QStringList{"Empty quicksearch engine file path!"});
        QCOMPARE(f.host.calls, QStringList{});
    }
};

CORVANE_TEST_CLASS(QuickSearchBarTest)
#include "QuickSearchBarTest.moc"

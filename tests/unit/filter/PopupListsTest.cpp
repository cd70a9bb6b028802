// The popup blocker's lists: matching, filter.dat read and written, the list
// editor and the add-site dialogs.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/Settings.h"
#include "filter/FilterListDlg.h"
#include "filter/FilterListModel.h"
#include "filter/popup/PopupDialogs.h"
#include "filter/popup/PopupFilterFile.h"
#include "filter/popup/PopupLists.h"

using CorvaneTest::ReadTestFile;
using CorvaneTest::WriteTestFile;

// Qt Test fixture: init and cleanup run around every test slot below, so each test starts with
// cleared settings and its own fresh pair of data and program folders.
class PopupListsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Incremented by each init, so no two tests share a folder; the temporary dir lives as long as
    // the object, so earlier folders remain but are never reused.
    int m_round = 0;
    QString m_data;
    QString m_program;

    // Path of the filter file in the current data folder; works only because init ends m_data with
    // a slash.
    QString DataFile() const { return m_data + QLatin1String(kFilterFileName); }

private slots:
    void init()
    {
        AppSettings().Clear();
        ++m_round;
        // For example the third test gets data3/ and program3/ under the temporary dir.
        m_data = m_dir.path() + QStringLiteral("/data%1/").arg(m_round);
        m_program = m_dir.path() + QStringLiteral("/program%1/").arg(m_round);
        QVERIFY(QDir().mkpath(m_data) && QDir().mkpath(m_program));
    }
    // Settings written by a test, such as those saved by optionsPage's Apply, must not reach the
    // next test.
    void cleanup() { AppSettings().Clear(); }

    // Each row sets AutoCloseFilter, then checks one URL against a black list holding "ads" and a
    // white list holding "good.com".
    void listMatching_data()
    {
        QTest::addColumn<int>("siteFilter");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("black");
        QTest::addColumn<bool>("white");
        QTest::newRow("fragment") << 1 << "http://x.com/ads/1" << true << false;
        // Matching keeps case: "ADS" does not match the entry "ads".
        QTest::newRow("case counts") << 1 << "http://x.com/ADS/1" << false << false;
        // With AutoCloseFilter at 0 the black list matches nothing, while the next row shows the
        // white list still matches.
        QTest::newRow("site filter off") << 0 << "http://x.com/ads/1" << false << false;
        QTest::newRow("white whatever the switch") << 0 << "http://good.com/ads" << false << true;
        // The messenger host counts as white even though it is not on the list.
        QTest::newRow("messenger host")
            << 1 << QStringLiteral("https://%1/chat").arg(kMessengerHost) << false << true;
        QTest::newRow("neither") << 1 << "http://plain.org/" << false << false;
    }
    void listMatching()
    {
        QFETCH(int, siteFilter);
        QFETCH(QString, url);
        // Set before the lists are built and queried, so both orders of reading the switch are
        // covered.
        AppSettings().SetInt("AutoCloseFilter", siteFilter);
        CPopupLists lists;
        lists.LoadBlackList({"ads"});
        lists.LoadWhiteList({"good.com"});
        QTEST(lists.IsOnBlackList(url), "black");
        QTEST(lists.IsOnWhiteList(url), "white");
    }

    // Blank entries would end a list early in filter.dat and match everything.
    void blankEntriesAreRefused()
    {
        // The switch is on, so the black-list check further down depends only on the list's
        // contents.
        AppSettings().SetInt("AutoCloseFilter", 1);
        CPopupLists lists;
        QVERIFY(!lists.AddToBlackList("   "));
        QVERIFY(!lists.AddToWhiteList(""));
        QVERIFY(!lists.IsChanged());
        // Entries are trimmed before being stored, so tabs and spaces around "pop" are dropped.
        QVERIFY(lists.AddToBlackList("  pop \t"));
        QCOMPARE(lists.BlackList(), QStringList{"pop"});
        // SetWhiteList drops blank items and trims the rest, keeping their order.
        lists.SetWhiteList({"a", " ", "", " b "});
        QCOMPARE(lists.WhiteList(), (QStringList{"a", "b"}));
        QVERIFY(!lists.IsOnBlackList("http://plain.org/"));
        // Only the accepted add marks the lists changed; the two refused ones did not.
        QVERIFY(lists.IsChanged());
    }

    // Each row writes raw bytes, loads them over lists preset to old-black and old-white, and
    // gives the expected lists; rows that keep both old lists show a file rejected as a whole.
    void readFilterFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("black");
        QTest::addColumn<QStringList>("white");
        const QStringList oldBlack{"old-black"};
        const QStringList oldWhite{"old-white"};
        // Blank lines before the [include] header are skipped.
        QTest::newRow("leading blank line")
            << QByteArray("\r\n[include]\r\nads.\r\npop\r\n\r\n[exclude]\r\ngood.com\r\n")
            << QStringList{"ads.", "pop"} << QStringList{"good.com"};
        QTest::newRow("LF line ends") << QByteArray("[include]\nads.\npop\n\n[exclude]\ngood.com\n")
                                      << QStringList{"ads.", "pop"} << QStringList{"good.com"};
        // Lines are trimmed, the black list ends at the first blank line, and the white list ends
        // at end of file even without a final newline.
        QTest::newRow("trimmed, no end") << QByteArray("  [include] \n ads. \n\n\n [exclude]\n x ")
                                         << QStringList{"ads."} << QStringList{"x"};
        // The first non-blank line must be [include]; otherwise neither list is replaced.
        QTest::newRow("begins with exclude")
            << QByteArray("[exclude]\r\ngood.com\r\n") << oldBlack << oldWhite;
        // The black list still loads; "foo" after the blank line is not under [exclude], so the
        // white list stays old.
        QTest::newRow("no exclude")
            << QByteArray("[include]\r\na\r\n\r\nfoo\r\n") << QStringList{"a"} << oldWhite;
        QTest::newRow("empty lists")
            << QByteArray("[include]\r\n\r\n[exclude]\r\n") << QStringList{} << QStringList{};
        // The length is passed because the bytes begin with a zero, which would otherwise end the
        // array at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01[include]\n\x80\x81", 12) << oldBlack
                                << oldWhite;
        QTest::newRow("empty file") << QByteArray() << oldBlack << oldWhite;
    }
    void readFilterFile()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(WriteTestFile(DataFile(), bytes));
        CPopupLists lists;
        lists.LoadBlackList({"old-black"});
        lists.LoadWhiteList({"old-white"});
        LoadPopupLists(lists, m_data, m_program);
        QTEST(lists.BlackList(), "black");
        QTEST(lists.WhiteList(), "white");
        // Loading never marks the lists changed, even when it replaced both of them.
        QVERIFY(!lists.IsChanged());
        // Nothing changed in the run: the file stays as the user left it.
        QVERIFY(!SavePopupLists(lists, m_data));
        QCOMPARE(ReadTestFile(DataFile()), bytes);
    }

    void savedAfterAnEditExactly()
    {
        QVERIFY(WriteTestFile(DataFile(),
                              "\r\n[include]\r\nads.\r\npop\r\n\r\n[exclude]\r\ngood.com\r\n"));
        CPopupLists lists;
        LoadPopupLists(lists, m_data, m_program);
        QVERIFY(lists.AddToWhiteList("fine.org"));
        // The written form has no leading blank line, uses CRLF, puts one blank line between the
        // sections and appends the new entry after good.com.
        QVERIFY(SavePopupLists(lists, m_data));
        QCOMPARE(
            ReadTestFile(DataFile()),
            QByteArray("[include]\r\nads.\r\npop\r\n\r\n[exclude]\r\ngood.com\r\nfine.org\r\n"));
        // Written once; the next exit has nothing new to write.
        QVERIFY(!SavePopupLists(lists, m_data));
        // An edit that puts back what was there changes nothing.
        lists.SetBlackList({"ads.", "pop"});
        // The changed flag compares contents, so setting the list it already holds does not mark
        // it.
        QVERIFY(!lists.IsChanged());
    }

    void aLongLineIsOneEntry()
    {
        // A 1 MiB line must come back as one entry of the same length, not split or cut.
        const QByteArray longEntry(1024 * 1024, 'x');
        QVERIFY(WriteTestFile(DataFile(), "[include]\n" + longEntry + "\n\n[exclude]\nok\n"));
        CPopupLists lists;
        LoadPopupLists(lists, m_data, m_program);
        QCOMPARE(lists.BlackList().size(), 1);
        QCOMPARE(lists.BlackList().first().size(), longEntry.size());
        QCOMPARE(lists.WhiteList(), QStringList{"ok"});
    }

    void programFolderCopyOnlyWhenMissing()
    {
        // With no file in the data folder, the program folder's copy is loaded and copied byte for
        // byte into the data folder.
        const QByteArray shipped("[include]\r\nshipped\r\n\r\n[exclude]\r\n");
        QVERIFY(WriteTestFile(m_program + QLatin1String(kFilterFileName), shipped));
        CPopupLists lists;
        LoadPopupLists(lists, m_data, m_program);
        QCOMPARE(lists.BlackList(), QStringList{"shipped"});
        QCOMPARE(ReadTestFile(DataFile()), shipped);

        // The user's own file is never overwritten.
        const QByteArray own("[include]\r\nmine\r\n\r\n[exclude]\r\n");
        QVERIFY(WriteTestFile(DataFile(), own));
        CPopupLists again;
        LoadPopupLists(again, m_data, m_program);
        QCOMPARE(again.BlackList(), QStringList{"mine"});
        QCOMPARE(ReadTestFile(DataFile()), own);
    }

    // With neither folder holding a file, the lists keep what they had and no file is created.
    void noFileNoProgramCopy()
    {
        CPopupLists lists;
        lists.LoadBlackList({"kept"});
        LoadPopupLists(lists, m_data, m_program);
        QCOMPARE(lists.BlackList(), QStringList{"kept"});
        QVERIFY(!QFile::exists(DataFile()));
    }

    void unwritableFileIsLeftAlone()
    {
        // A folder in the file's place: the write fails without a message.
        QVERIFY(QDir().mkpath(DataFile()));
        CRecordingPrompter prompter;
        CPopupLists lists;
        QVERIFY(lists.AddToBlackList("a"));
        // Save reports false even though the lists are changed.
        QVERIFY(!SavePopupLists(lists, m_data));
        // Asked() staying empty shows that no prompt was shown for the failure.
        QVERIFY(prompter.Asked().isEmpty());
        QVERIFY(QFileInfo(DataFile()).isDir());
    }

    // --- The list editor ----------------------------------------------------------

    void editorModel()
    {
        // Blank entries are dropped and the rest sorted ignoring case: a, b, C.
        CFilterListModel model({"b", "C", "a", " "});
        QCOMPARE(model.Entries(), (QStringList{"a", "b", "C"}));
        // Nothing is selected at first, shown as -1.
        QCOMPARE(model.Selected(), -1);
        QCOMPARE(model.Add("Ab"), CFilterListModel::EResult::Done);
        QCOMPARE(model.Entries(), (QStringList{"a", "Ab", "b", "C"}));
        // Input is trimmed before the duplicate check, so " b " matches "b".
        QCOMPARE(model.Add(" b "), CFilterListModel::EResult::Duplicate);
        QCOMPARE(model.Add("B"), CFilterListModel::EResult::Done);  // exact text only
        QCOMPARE(model.Add("  "), CFilterListModel::EResult::Blank);
        // "B" and "b" are equal ignoring case; here "B" sorts before "b".
        QCOMPARE(model.Entries(), (QStringList{"a", "Ab", "B", "b", "C"}));

        // Modify needs a selection and reports NoSelection without one.
        QCOMPARE(model.Modify("x"), CFilterListModel::EResult::NoSelection);
        QCOMPARE(model.Select(1), QStringLiteral("Ab"));
        QCOMPARE(model.Modify("C"), CFilterListModel::EResult::Duplicate);
        QCOMPARE(model.Modify(" "), CFilterListModel::EResult::Blank);
        // Setting an entry to its own text is not a duplicate.
        QCOMPARE(model.Modify("Ab"), CFilterListModel::EResult::Done);  // its own text
        QCOMPARE(model.Modify("z"), CFilterListModel::EResult::Done);
        QCOMPARE(model.Entries(), (QStringList{"a", "B", "b", "C", "z"}));
        // After "Ab" became "z" the list is re-sorted and the selection follows the entry to index
        // 4.
        QCOMPARE(model.Selected(), 4);

        // Remove selects the entry now at the same place, or the new last one.
        model.Select(1);
        // Removing "B" at index 1 leaves "b" at index 1, which becomes the selection.
        QCOMPARE(model.Remove(), CFilterListModel::EResult::Done);
        QCOMPARE(model.Entries(), (QStringList{"a", "b", "C", "z"}));
        QCOMPARE(model.Selected(), 1);
        model.Select(3);
        model.Remove();
        // "z" was last, so the new last entry, index 2, is selected.
        QCOMPARE(model.Selected(), 2);
        model.Select(0);
        model.Remove();
        model.Remove();
        model.Remove();
        // Removing at index 0 three times keeps index 0 selected until the list is empty, then -1.
        QCOMPARE(model.Selected(), -1);
        QCOMPARE(model.Remove(), CFilterListModel::EResult::NoSelection);
    }

    void editorDialog()
    {
        CRecordingPrompter prompter;
        // The prompter answers the next prompt with Ok, so the duplicate message does not block.
        prompter.Script(PromptResult::Ok);
        CFilterListDlg dialog("Black List", {"pop", "ads"}, "sitefilter.htm");
        // Controls are looked up by the object names the dialog gives them.
        auto* list = dialog.findChild<QListWidget*>("1013");
        auto* edit = dialog.findChild<QLineEdit*>("1016");
        auto* add = dialog.findChild<QPushButton*>("1014");
        auto* remove = dialog.findChild<QPushButton*>("1015");
        auto* modify = dialog.findChild<QPushButton*>("1017");
        QVERIFY(list && edit && add && remove && modify && dialog.findChild<QPushButton*>("1113"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Black List"));
        QCOMPARE(list->count(), 2);
        // The list shows the entries sorted, so "ads" comes before "pop".
        QCOMPARE(list->item(0)->text(), QStringLiteral("ads"));
        // Add and Modify stay disabled while the edit field is empty.
        QVERIFY(!add->isEnabled() && !modify->isEnabled());

        list->setCurrentRow(1);
        // Selecting a row copies its text into the edit field.
        QCOMPARE(edit->text(), QStringLiteral("pop"));
        edit->setText("ads");
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(prompter.AskedTexts(), QStringList{"Filter already exists!"});
        // After the duplicate message the text stays in the field so the user can correct it.
        QCOMPARE(edit->text(), QStringLiteral("ads"));  // kept to correct
        edit->setText("  ");
        QVERIFY(!add->isEnabled() && !modify->isEnabled());
        edit->setText("banner");
        add->click();
        // A successful add clears the field.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(dialog.Entries(), (QStringList{"ads", "banner", "pop"}));
        list->setCurrentRow(0);
        remove->click();
        QCOMPARE(list->currentRow(), 0);
        // After removal the row now at the same place is selected and its text fills the field.
        QCOMPARE(edit->text(), QStringLiteral("banner"));
        QCOMPARE(dialog.Entries(), (QStringList{"banner", "pop"}));
    }

    void addSiteDialog_data()
    {
        QTest::addColumn<bool>("black");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("hostOnly");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("closes");
        QTest::newRow("black, whole")
            << true << "http://ads.example/x?y=1" << false << "http://ads.example/x?y=1" << true;
        QTest::newRow("black, host")
            << true << "http://ads.example/x" << true << "ads.example" << true;
        QTest::newRow("white, host")
            << false << "https://good.example:8080/a" << true << "good.example" << false;
        // A URL with no host gives an empty entry.
        QTest::newRow("no host") << false << "file:///tmp/a.html" << true << "" << false;
    }
    void addSiteDialog()
    {
        QFETCH(bool, black);
        QFETCH(QString, url);
        QFETCH(bool, hostOnly);
        CAddSiteDlg dialog(black, url);
        auto* field = dialog.findChild<QLineEdit*>("1026");
        QVERIFY(field && field->isReadOnly());
        QCOMPARE(field->text(), url);
        auto* close = dialog.findChild<QCheckBox*>("1051");
        // The close checkbox exists only in the black-list dialog.
        QCOMPARE(close != nullptr, black);
        dialog.findChild<QCheckBox*>("1052")->setChecked(hostOnly);
        QTEST(dialog.Entry(), "entry");
        QTEST(dialog.CloseSite(), "closes");
        if (close) {
            close->setChecked(false);
            // Unchecking it turns CloseSite off.
            QVERIFY(!dialog.CloseSite());
        }
    }

    void optionsPage()
    {
        AppSettings().SetInt("AutoClosePopup", 1);
        AppSettings().SetInt("BeepPopup", 0);
        AppSettings().SetInt("AutoCloseFilter", 1);
        QList<bool> edited;
        // The callback is told which list to edit: true for black, false for white.
        CPopupKillerPage page([&](bool black) { edited.append(black); });
        auto* block = page.findChild<QCheckBox*>("1004");
        auto* beep = page.findChild<QCheckBox*>("1008");
        auto* filter = page.findChild<QCheckBox*>("1005");
        QVERIFY(block && beep && filter);
        QVERIFY(block->isChecked() && !beep->isChecked() && filter->isChecked());
        page.findChild<QPushButton*>("1013")->click();
        page.findChild<QPushButton*>("1012")->click();
        // The first button clicked opened the white list, the second the black list.
        QCOMPARE(edited, (QList<bool>{false, true}));
        block->setChecked(false);
        beep->setChecked(true);
        // Checkbox changes reach the settings only on Apply.
        QCOMPARE(AppSettings().Int("AutoClosePopup"), 1);  // only on OK
        page.Apply();
        QCOMPARE(AppSettings().Int("AutoClosePopup"), 0);
        QCOMPARE(AppSettings().Int("BeepPopup"), 1);
        // The untouched filter box keeps its stored value.
        QCOMPARE(AppSettings().Int("AutoCloseFilter"), 1);
    }
};

CORVANE_TEST_CLASS(PopupListsTest)
#include "PopupListsTest.moc"

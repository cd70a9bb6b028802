// The group organizer (265) driven through its controls over a real Groups
// folder and a fake frame: the tree, the member buttons, what is enabled,
// Open, Get Current Site, Add Group with an in-place rename, and the save on
// Esc.

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "CorvaneTest.h"
#include "FakeMainFrame.h"
#include "RecordingPrompter.h"
#include "frame/GroupOrganizerDialog.h"

namespace {
// Owns a temporary folder that serves as the Groups folder, a fake frame and a recording prompter;
// the dialog is only built by Start, so files and folders can be placed in the folder first.
struct CDialogFixture
{
    QTemporaryDir dir;
    CFakeMainFrame frame;
    CRecordingPrompter prompter;
    std::unique_ptr<CGroupOrganizerDialog> dialog;

    void Start()
    {
        // Every prompt is answered with its default, so message boxes do not block the test while
        // their texts are still recorded.
        prompter.AnswerAllWithDefault();
        // The callback's text is what the dialog takes as the current site.
        dialog = std::make_unique<CGroupOrganizerDialog>(
            &frame, dir.path(), [] { return QStringLiteral("http://current/"); });
        dialog->show();
    }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    template <class T>
    T* Get(const char* id) const
    {
        // Controls are looked up by object name; a missing one stops the whole run through qFatal.
        T* w = dialog->findChild<T*>(QLatin1String(id));
        if (!w) {
            qFatal("no control %s", id);
        }
        return w;
    }
    void Click(const char* id) const { QTest::mouseClick(Get<QPushButton>(id), Qt::LeftButton); }
    QTreeWidget* Tree() const { return Get<QTreeWidget>("1088"); }
    QStringList TreeTexts() const
    {
        QStringList texts;
        // Walks the tree depth first, root included, so the root's text comes first.
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            texts << (*it)->text(0);
        }
        return texts;
    }
    QTreeWidgetItem* Item(const QString& text) const
    {
        // Finds the first item with exactly this text anywhere in the tree, or null.
        const auto found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        auto* list = Get<QListWidget>("1024");
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }
    // Which of the six member controls are enabled.
    QList<bool> MembersEnabled() const
    {
        // The list comes first, then the five buttons in the order of the ids below.
        QList<bool> on{Get<QListWidget>("1024")->isEnabled()};
        for (const char* id : {"1040", "5", "3", "1043", "7"}) {
            on << Get<QPushButton>(id)->isEnabled();
        }
        return on;
    }
};
const QList<bool> kAllOn(6, true);
const QList<bool> kAllOff(6, false);
}  // namespace

class GroupOrganizerDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void editsAGroupThroughTheButtons()
    {
        CDialogFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub")));
        // The group file holds three lines separated by plain LF.
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("work.sgp"), "a\nb\nc\n"));
        f.Start();
        QCOMPARE(f.TreeTexts(), (QStringList{"Site Groups", "sub", "work.sgp"}));
        // With nothing selected in the tree, the list and all five buttons start disabled.
        QCOMPARE(f.MembersEnabled(), kAllOff);

        f.Tree()->setCurrentItem(f.Item("work.sgp"));
        // Selecting a group file loads its lines into the list and enables the member controls.
        QCOMPARE(f.ListTexts(), (QStringList{"a", "b", "c"}));
        QCOMPARE(f.MembersEnabled(), kAllOn);
        auto* list = f.Get<QListWidget>("1024");
        auto* box = f.Get<QLineEdit>("1038");
        list->setCurrentRow(0);
        // Choosing a line copies its text into the edit box.
        QCOMPARE(box->text(), QStringLiteral("a"));
        box->setText(QStringLiteral("x"));
        // With line "a" selected and "x" typed, this button leaves the list as b, c, x with row 2
        // selected.
        f.Click("5");
        QCOMPARE(f.ListTexts(), (QStringList{"b", "c", "x"}));
        QCOMPARE(list->currentRow(), 2);
        f.Click("1042");
        // This button fills the box with the current-site callback's text.
        QCOMPARE(box->text(), QStringLiteral("http://current/"));
        f.Click("1040");
        // This button appends the box's text to the list and empties the box.
        QCOMPARE(f.ListTexts(), (QStringList{"b", "c", "x", "http://current/"}));
        QVERIFY(box->text().isEmpty());
        f.Click("1043");
        // The last two lines change places.
        QCOMPARE(f.ListTexts(), (QStringList{"b", "c", "http://current/", "x"}));
        // Delete: the line that takes the deleted one's place is selected.
        f.Click("3");
        QCOMPARE(f.ListTexts(), (QStringList{"b", "c", "x"}));
        QCOMPARE(list->currentRow(), 2);
        f.Click("1040");
        // With the box empty, this button raises the "Invalid site!" prompt.
        QCOMPARE(f.prompter.AskedTexts(), QStringList{"Invalid site!"});
        f.Click("4");
        // Running the group visits each line in order, with the fake frame logging a "blank" call
        // between lines.
        QCOMPARE(f.frame.calls, (QStringList{"run b", "blank", "run c", "blank", "run x"}));

        // Leaving for a folder writes the changed group and disables the members.
        f.Tree()->setCurrentItem(f.Item("sub"));
        QCOMPARE(f.MembersEnabled(), kAllOff);
        QVERIFY(f.ListTexts().isEmpty());
        // The group file is written back with CR LF line endings.
        QCOMPARE(CorvaneTest::ReadTestFile(f.Path("work.sgp")), QByteArray("b\r\nc\r\nx\r\n"));

        // Esc saves the selected group.
        f.Tree()->setCurrentItem(f.Item("work.sgp"));
        box->setText(QStringLiteral("y"));
        f.Click("1040");
        // Esc hides the dialog and writes the added "y" to the file.
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(CorvaneTest::ReadTestFile(f.Path("work.sgp")), QByteArray("b\r\nc\r\nx\r\ny\r\n"));
    }

    void addGroupThenRenameInPlace()
    {
        CDialogFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub")));
        f.Start();
        f.Tree()->setCurrentItem(f.Item("sub"));
        // Adding a group inside the selected folder creates "New Group.sgp" on disk and selects
        // it; closing its editor lets the test change the item's text directly.
        f.Click("32886");
        QVERIFY(QFileInfo::exists(f.Path("sub/New Group.sgp")));
        QTreeWidgetItem* item = f.Tree()->currentItem();
        QVERIFY(item);
        QCOMPARE(item->text(0), QStringLiteral("New Group.sgp"));
        QCOMPARE(f.MembersEnabled(), kAllOn);
        f.Tree()->closePersistentEditor(item);

        // A name with a "/" is refused and the old one shows again.
        item->setText(0, QStringLiteral("a/b"));
        // QTRY_COMPARE retries until the tree shows the old name again or times out.
        QTRY_COMPARE(f.TreeTexts(), (QStringList{"Site Groups", "sub", "New Group.sgp"}));
        // The refused name raised one prompt, and the file kept its name on disk.
        QCOMPARE(f.prompter.AskedTexts().size(), 1);
        QVERIFY(QFileInfo::exists(f.Path("sub/New Group.sgp")));

        f.Item("New Group.sgp")->setText(0, QStringLiteral("jobs.sgp"));
        QTRY_COMPARE(f.TreeTexts(), (QStringList{"Site Groups", "sub", "jobs.sgp"}));
        // The rename is carried out on disk and the renamed item stays selected.
        QVERIFY(QFileInfo::exists(f.Path("sub/jobs.sgp")));
        QCOMPARE(f.Tree()->currentItem()->text(0), QStringLiteral("jobs.sgp"));

        // The root is never deleted.
        f.Tree()->setCurrentItem(f.Item("Site Groups"));
        // Deleting with the root selected only raises the refusal prompt.
        f.Click("6");
        QCOMPARE(f.prompter.AskedTexts().last(),
                 QStringLiteral("Deleting root folder is not allowed!"));
        // With the root selected, a new folder is made directly in the Groups folder and selected,
        // and the member controls are disabled again.
        f.Click("32887");
        QVERIFY(QFileInfo(f.Path("New Folder")).isDir());
        QCOMPARE(f.Tree()->currentItem()->text(0), QStringLiteral("New Folder"));
        QCOMPARE(f.MembersEnabled(), kAllOff);
    }
};

CORVANE_TEST_CLASS(GroupOrganizerDialogTest)
#include "GroupOrganizerDialogTest.moc"

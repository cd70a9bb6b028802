// The group organizer's logic over a real Groups folder: the tree, new item
// names, the member list operations, renames and deletes, and when a group
// is written back.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "favorites/FolderItemOps.h"
#include "favorites/MenuOrder.h"
#include "groups/GroupOrganizerModel.h"

namespace {

// Records each path it is asked to trash, then deletes it outright: first as a file, and if that
// fails, as a folder tree. Tests can then check both what went to the trash and that it is gone
// from disk. The path is recorded before removal, so a failed removal still appears in trashed.
class CTakingTrash : public ITrash
{
public:
    bool MoveToTrash(const QString& path) override
    {
        trashed << path;
        return QFile::remove(path) || QDir(path).removeRecursively();
    }
    // Every path passed to MoveToTrash, in call order.
    QStringList trashed;
};

// A Groups folder in a temporary directory with the folder views' operations.
struct CFixture
{
    // Members are built in declaration order. So dir, trash and ops exist before model is
    // constructed with dir.path() and with callbacks that call into ops.
    QTemporaryDir dir;
    CTakingTrash trash;
    CFolderItemOps ops{trash, nullptr};
    CRecordingPrompter prompter;
    CGroupOrganizerModel model{dir.path(), Access()};

    // Every prompt the model raises gets its default answer without interaction, while AskedTexts
    // still collects the texts for the checks.
    CFixture() { prompter.AnswerAllWithDefault(); }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // The model is given three callbacks: list a folder through ListFolder with a "*.*" filter,
    // rename through ops.Rename, and delete through ops.Delete.
    CGroupFolderAccess Access()
    {
        return {
            [](const QString& folder) { return ListFolder(folder, QStringLiteral("*.*"), true); },
            [this](const QString& path, const QString& name) {
                return ops.Rename(path, false, name);
            },
            [this](const QString& path) { return ops.Delete(path, false); }};
    }
};

}  // namespace

class GroupOrganizerModelTest : public QObject
{
    Q_OBJECT
private slots:
    // Folders come first with a trailing slash, then groups by name. b.sgp was written before
    // a.sgp yet is listed after it, and notes.txt is left out. The root is shown as "Site Groups"
    // and a folder by its bare name.
    void treeListsFoldersThenGroups()
    {
        CFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("b.sgp"), "x\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("a.sgp"), "y\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("notes.txt"), "z\r\n"));
        const QString root = f.model.Root();
        QCOMPARE(f.model.Children(root),
                 (QStringList{f.Path("sub/"), f.Path("a.sgp"), f.Path("b.sgp")}));
        QCOMPARE(f.model.DisplayName(root), QStringLiteral("Site Groups"));
        QCOMPARE(f.model.DisplayName(f.Path("sub/")), QStringLiteral("sub"));
    }

    // With "New Group.sgp" and "New Folder" taken, the root yields "New Group (2).sgp", which is
    // then selected. The next group lands beside it as (3), and the new folder "New Folder (2)/"
    // becomes the selection, so a group inside it gets the plain name. Only the first, unselected
    // call prompts, hence one asked text.
    void newItemsGetTheNextFreeNumber()
    {
        CFixture f;
        // Nothing selected: nothing made.
        QVERIFY(f.model.AddGroup().isEmpty());
        QCOMPARE(f.prompter.AskedTexts(), QStringList{"Please select an item first!"});

        QVERIFY(CorvaneTest::WriteTestFile(f.Path("New Group.sgp"), ""));
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("New Folder")));
        QVERIFY(f.model.Select(f.model.Root()));
        QCOMPARE(f.model.AddGroup(), f.Path("New Group (2).sgp"));
        QCOMPARE(f.model.Selected(), f.Path("New Group (2).sgp"));
        QVERIFY(QFileInfo::exists(f.Path("New Group (2).sgp")));
        // With a group selected the next one goes beside it.
        QCOMPARE(f.model.AddGroup(), f.Path("New Group (3).sgp"));
        QCOMPARE(f.model.AddFolder(), f.Path("New Folder (2)/"));
        QVERIFY(QFileInfo(f.Path("New Folder (2)")).isDir());
        // Inside the new folder the plain names are free again.
        QCOMPARE(f.model.AddGroup(), f.Path("New Folder (2)/New Group.sgp"));
        QCOMPARE(f.prompter.AskedTexts().size(), 1);
    }

    void memberOperations_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("message");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("modify first") << 0 << "modify"
                                      << "x" << QStringList{"b", "c", "x"} << 2 << "";
        QTest::newRow("modify empty") << 0 << "modify"
                                      << "  " << abc << 0 << "Invalid site!";
        QTest::newRow("modify none") << -1 << "modify"
                                     << "x" << abc << -1 << "Please select an item!";
        QTest::newRow("add") << 1 << "add"
                             << " d " << QStringList{"a", "b", "c", "d"} << 3 << "";
        QTest::newRow("add empty") << 1 << "add"
                                   << "" << abc << 1 << "Invalid site!";
        QTest::newRow("delete middle") << 1 << "delete"
                                       << "" << QStringList{"a", "c"} << 1 << "";
        QTest::newRow("delete last") << 2 << "delete"
                                     << "" << QStringList{"a", "b"} << 1 << "";
        QTest::newRow("delete none") << -1 << "delete"
                                     << "" << abc << -1 << "Please select an item!";
        QTest::newRow("up") << 1 << "up"
                            << "" << QStringList{"b", "a", "c"} << 0 << "";
        QTest::newRow("up at top") << 0 << "up"
                                   << "" << abc << 0 << "";
        QTest::newRow("down") << 1 << "down"
                              << "" << QStringList{"a", "c", "b"} << 2 << "";
        QTest::newRow("down at end") << 2 << "down"
                                     << "" << abc << 2 << "";
    }

    // Each row starts from g.sgp holding a, b and c with CRLF endings. It sets the current line
    // and runs one operation; any op not named earlier falls through to MoveDown.
    void memberOperations()
    {
        QFETCH(int, line);
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(int, current);
        QFETCH(QString, message);
        CFixture f;
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("g.sgp"), "a\r\nb\r\nc\r\n"));
        QVERIFY(f.model.Select(f.Path("g.sgp")));
        QCOMPARE(f.model.Lines(), (QStringList{"a", "b", "c"}));
        f.model.SetCurrentLine(line);
        if (op == "modify") {
            f.model.ModifyLine(text);
        } else if (op == "add") {
            f.model.AddLine(text);
        } else if (op == "delete") {
            f.model.DeleteLine();
        } else if (op == "up") {
            f.model.MoveUp();
        } else {
            f.model.MoveDown();
        }
        QCOMPARE(f.model.Lines(), lines);
        QCOMPARE(f.model.CurrentLine(), current);
        QCOMPARE(f.prompter.AskedTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Selecting a sub-folder or the root turns member editing off. The list is empty and AddLine
    // is refused without a prompt, unlike the unselected-line cases, which do prompt.
    void aFolderDisablesTheMembers()
    {
        CFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("g.sgp"), "a\r\n"));
        QVERIFY(f.model.Select(f.Path("g.sgp")));
        QVERIFY(f.model.MembersEnabled());
        for (const QString& folder : {f.Path("sub/"), f.model.Root()}) {
            QVERIFY(f.model.Select(folder));
            QVERIFY(!f.model.MembersEnabled());
            QVERIFY(f.model.Lines().isEmpty());
            QVERIFY(!f.model.AddLine(QStringLiteral("x")));
        }
        QVERIFY(f.prompter.AskedTexts().isEmpty());
    }

    // z.sgp is put first in the menu order so the test can see whether a rename keeps the group's
    // place.
    void renamesStayInTheFolder()
    {
        CFixture f;
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("a.sgp"), "a\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("b.sgp"), "b\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("z.sgp"), "z\r\n"));
        QVERIFY(WriteMenuOrder(f.dir.path() + "/", {"z.sgp", "a.sgp", "b.sgp"}));
        QVERIFY(f.model.Select(f.Path("z.sgp")));
        // Each of the four names is refused with its own prompt, and the first prompt quotes the
        // slash.
        for (const char* bad : {"a/b", "..", ".hidden", ""}) {
            QVERIFY2(f.model.RenameSelected(QString::fromUtf8(bad)).isEmpty(), bad);
        }
        QCOMPARE(f.prompter.AskedTexts().size(), 4);
        QVERIFY(f.prompter.AskedTexts().at(0).contains("\"/\""));
        QCOMPARE(f.model.Selected(), f.Path("z.sgp"));
        QVERIFY(QFileInfo::exists(f.Path("z.sgp")));
        // No sub-folder appeared, so "a/b" was not taken as a path to create.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

        // A good name: renamed, still selected, and its order line follows.
        QCOMPARE(f.model.RenameSelected(QStringLiteral("y.sgp")), f.Path("y.sgp"));
        QCOMPARE(f.model.Selected(), f.Path("y.sgp"));
        // The renamed group keeps z's first place in the menu order rather than being sorted by
        // its new name.
        QCOMPARE(ListFolder(f.dir.path() + "/"), (QStringList{"y.sgp", "a.sgp", "b.sgp"}));
        // Typed without its extension a group keeps it.
        QCOMPARE(f.model.RenameSelected(QStringLiteral("x")), f.Path("x.sgp"));
        QCOMPARE(ListFolder(f.dir.path() + "/"), (QStringList{"x.sgp", "a.sgp", "b.sgp"}));
        // The root is not renamed.
        QVERIFY(f.model.Select(f.model.Root()));
        QVERIFY(f.model.RenameSelected(QStringLiteral("x")).isEmpty());
        QCOMPARE(f.prompter.AskedTexts().size(), 5);
    }

    // Deleting the root is refused with an Information prompt. A group with an unsaved added line
    // is deleted through the trash, and the selection falls back to the root.
    void deletes()
    {
        CFixture f;
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("g.sgp"), "a\r\n"));
        QVERIFY(f.model.Select(f.model.Root()));
        QVERIFY(!f.model.DeleteSelected());
        QCOMPARE(f.prompter.AskedTexts(), QStringList{"Deleting root folder is not allowed!"});
        QCOMPARE(f.prompter.Asked().last().icon, PromptIcon::Information);

        // A changed group that is deleted is not written back.
        QVERIFY(f.model.Select(f.Path("g.sgp")));
        QVERIFY(f.model.AddLine(QStringLiteral("b")));
        QVERIFY(f.model.DeleteSelected());
        QCOMPARE(f.trash.trashed, QStringList{f.Path("g.sgp")});
        QVERIFY(!QFileInfo::exists(f.Path("g.sgp")));
        QCOMPARE(f.model.Selected(), f.model.Root());
        // Moving the selection away, which writes back a changed group, must not recreate the
        // deleted file.
        QVERIFY(f.model.Select(QString()));
        QVERIFY(!QFileInfo::exists(f.Path("g.sgp")));
    }

    // Leaving an unchanged group keeps its LF bytes untouched, and a move down then up counts as
    // unchanged. After an added line, the whole file is rewritten with CRLF endings and the
    // non-ASCII address in UTF-8: "a\nb\n" becomes three CRLF lines.
    void writesBackOnlyAChangedGroup()
    {
        CFixture f;
        const QString path = f.Path("g.sgp");
        QVERIFY(CorvaneTest::WriteTestFile(path, "a\nb\n"));
        QVERIFY(f.model.Select(path));
        QVERIFY(f.model.Select(f.model.Root()));
        QCOMPARE(CorvaneTest::ReadTestFile(path), QByteArray("a\nb\n"));

        // Moving a line down and up again leaves the list as read.
        QVERIFY(f.model.Select(path));
        f.model.SetCurrentLine(0);
        QVERIFY(f.model.MoveDown());
        QVERIFY(f.model.MoveUp());
        QVERIFY(f.model.Select(QString()));
        QCOMPARE(CorvaneTest::ReadTestFile(path), QByteArray("a\nb\n"));

        QVERIFY(f.model.Select(path));
        QVERIFY(f.model.AddLine(QStringLiteral("http://\u00e9t\u00e9/")));
        QVERIFY(f.model.Select(f.model.Root()));
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("a\r\nb\r\nhttp://\xc3\xa9t\xc3\xa9/\r\n"));
        QVERIFY(f.prompter.AskedTexts().isEmpty());
    }

    // Replacing sub with a plain file makes writing sub/g.sgp fail when the selection leaves it.
    // Select then returns false, reports "Can't open <path>!", and keeps the group selected with
    // its unsaved lines a and b in memory.
    void aFailedWriteKeepsTheGroupSelected()
    {
        CFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub")));
        const QString path = f.Path("sub/g.sgp");
        QVERIFY(CorvaneTest::WriteTestFile(path, "a\r\n"));
        QVERIFY(f.model.Select(path));
        QVERIFY(f.model.AddLine(QStringLiteral("b")));
        // The folder becomes a file: nothing can be written below it.
        QVERIFY(QDir(f.Path("sub")).removeRecursively());
        QVERIFY(CorvaneTest::WriteTestFile(f.Path("sub"), "not a folder"));
        QVERIFY(!f.model.Select(f.model.Root()));
        QCOMPARE(f.prompter.AskedTexts(), QStringList{"Can't open " + path + "!"});
        QCOMPARE(f.model.Selected(), path);
        QCOMPARE(f.model.Lines(), (QStringList{"a", "b"}));
    }
};

CORVANE_TEST_CLASS(GroupOrganizerModelTest)
#include "GroupOrganizerModelTest.moc"

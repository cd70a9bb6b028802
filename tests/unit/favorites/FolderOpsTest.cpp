// The operations on listed items (new folder, rename, delete, sort, open the
// containing folder, move), the drop plans built on them, and the one reader
// of dropped links.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include "FavoritesFixture.h"
#include "RecordingPrompter.h"
#include "Unprivileged.h"
#include "app/RunProgram.h"
#include "app/UrlDataSource.h"
#include "favorites/FolderDropPlan.h"
#include "favorites/FolderItemOps.h"
#include "favorites/InternetShortcut.h"
#include "favorites/MenuOrder.h"

using FavoritesTest::CFolderFixture;
using FavoritesTest::Names;
using FavoritesTest::Wide;

namespace {

// A trash that records and either takes the item away or refuses.
class CFakeTrash : public ITrash
{
public:
    // Every call is recorded, even a failing one. When works is set, the item is renamed to path
    // plus ".trashed", so it leaves its place the way a real trash would. The result is false when
    // works is false or when the rename fails.
    bool MoveToTrash(const QString& path) override
    {
        trashed << path;
        return works && QFile::rename(path, path + QStringLiteral(".trashed"));
    }
    // Clearing this makes every trash attempt fail, which drives the operations into the second
    // question they ask when no trash is available.
    bool works = true;
    // Holds one path per trash attempt. deleteToTrash relies on this to count two attempts across
    // two Delete calls.
    QStringList trashed;
};

// Types the scripted names into the name dialog, one per OK, until one is
// taken or the script ends (Cancel).
class CScriptedAsker : public INameAsker
{
public:
    // One dialog is recorded per call, not per name tried. Names are taken from the front and
    // removed, so a later call continues with whatever is left. In createFolder the first call
    // uses up all seven names, so the second call finds the list empty and reports Cancel.
    bool AskName(int dialogId, const QString& initial,
                 const std::function<bool(const QString&)>& accept) override
    {
        dialogs << dialogId;
        initials << initial;
        while (!names.isEmpty()) {
            if (accept(names.takeFirst())) {
                return true;
            }
        }
        return false;
    }
    // Names are offered to accept in this order. A name that accept refuses is dropped and the
    // next one is tried, as though the user typed again.
    QStringList names;
    // Holds the dialog id of each call, for example 310 for a new folder and 297 for a rename from
    // a menu.
    QList<int> dialogs;
    QStringList initials;
};

// Construction registers this object as the program launcher and destruction clears it, so it must
// outlive every call under test that opens something. OpenUrl records the URL and reports success.
// StartProgram refuses.
class CRecordingLauncher : public IProgramLauncher
{
public:
    CRecordingLauncher() { SetProgramLauncher(this); }
    ~CRecordingLauncher() override { SetProgramLauncher(nullptr); }
    bool OpenUrl(const QUrl& url) override
    {
        opened << url.toString();
        return true;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&, int*) override
    {
        return false;
    }
    // The URLs in call order, as QUrl::toString gives them.
    QStringList opened;
};

}  // namespace

class FolderOpsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs an operation with the only message it may show.
    void rootsAndSelection_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("rename a root") << "rename"
                                       << "Renaming of root folders is not allowed!";
        QTest::newRow("rename a root by dialog") << "renameAsk"
                                                 << "Renaming of root folders is not allowed!";
        QTest::newRow("delete a root") << "delete"
                                       << "Deleting root folder is not allowed!";
        QTest::newRow("delete without selection") << "deleteNothing"
                                                  << "Please select an item first!";
    }
    // The asker holds a name and the prompter holds an Ok answer, so the operation had input it
    // could use. The empty dialog and trash records therefore show the refusal came before any
    // dialog or trash attempt. The folder is left exactly as it was.
    void rootsAndSelection()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"a.url"})));
        CFakeTrash trash;
        CScriptedAsker asker;
        asker.names << QStringLiteral("x");
        CFolderItemOps ops(trash, &asker);
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        const QString root = fixture.Folder();
        if (operation == QLatin1String("rename")) {
            QCOMPARE(ops.Rename(root, true, QStringLiteral("x")), QString());
        } else if (operation == QLatin1String("renameAsk")) {
            QCOMPARE(ops.RenameAsk(root, true), QString());
        } else if (operation == QLatin1String("delete")) {
            QVERIFY(!ops.Delete(root, true));
        } else {
            QVERIFY(!ops.Delete(QString(), false));
        }
        QCOMPARE(prompter.AskedTexts(), QStringList{message});
        QVERIFY(trash.trashed.isEmpty());
        QVERIFY(asker.dialogs.isEmpty());
        QCOMPARE(fixture.Entries(), Names({"a.url"}));
    }

    // The names are tried in order. The empty name, "a/b", ".hidden" and ".." each show the
    // invalid-name message, which accounts for the first four questions. "Taken" clashes with a
    // folder and "x.url" with a file, and each clash shows a message naming it. "  News  " is then
    // created as "News", trimmed. That gives six questions from one dialog.
    void createFolder()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"Taken/", "x.url"})));
        CFakeTrash trash;
        CScriptedAsker asker;
        // Refused names keep the dialog open; the last one is made.
        asker.names = Names({"", "a/b", ".hidden", "..", "Taken", "x.url", "  News  "});
        CFolderItemOps ops(trash, &asker);
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        QCOMPARE(ops.CreateNewFolder(fixture.Folder()), fixture.Folder(QStringLiteral("News")));
        QCOMPARE(asker.dialogs, QList<int>{310});
        const QString invalid = QStringLiteral("Please specify a valid folder name!");
        const QStringList asked = prompter.AskedTexts();
        QCOMPARE(asked.size(), 6);
        QCOMPARE(asked.mid(0, 4), (QStringList{invalid, invalid, invalid, invalid}));
        QVERIFY(asked.at(4).contains(QStringLiteral("Taken")));
        QVERIFY(asked.at(5).contains(QStringLiteral("x.url")));
        QCOMPARE(fixture.Entries(), Names({"News", "Taken", "x.url"}));
        // Cancel makes nothing.
        QCOMPARE(ops.CreateNewFolder(fixture.Folder()), QString());
        QCOMPARE(fixture.Entries(), Names({"News", "Taken", "x.url"}));
    }

    // The order file lists z.url and then b. Renaming z.url to "y" re-adds ".url" and writes y.url
    // into the same slot. The file is UTF-16 with CRLF line ends. taken.url, which the file does
    // not list, is shown after the listed items.
    void rename()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"b/", "z.url", "taken.url"})));
        QVERIFY(WriteMenuOrder(fixture.Folder(), Names({"z.url", "b"})));
        CFakeTrash trash;
        CScriptedAsker asker;
        CFolderItemOps ops(trash, &asker);
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();

        // A shortcut keeps ".url" and its place in the order.
        const QString renamed =
            ops.Rename(fixture.Path(QStringLiteral("z.url")), false, QStringLiteral("y"));
        QCOMPARE(renamed, fixture.Path(QStringLiteral("y.url")));
        QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")),
                 Wide(QStringLiteral("y.url\r\nb\r\n")));
        QCOMPARE(ListFolder(fixture.Folder()), Names({"y.url", "b", "taken.url"}));
        QVERIFY(prompter.AskedTexts().isEmpty());

        // Taken or bad names rename nothing.
        QCOMPARE(ops.Rename(renamed, false, QStringLiteral("taken")), QString());
        QCOMPARE(ops.Rename(renamed, false, QStringLiteral("../up")), QString());
        QCOMPARE(ops.Rename(renamed, false, QStringLiteral(".y")), QString());
        QCOMPARE(
            ops.Rename(fixture.Path(QStringLiteral("b")), false, QStringLiteral("MenuOrderW.ini")),
            QString());
        QCOMPARE(prompter.AskedTexts().size(), 4);
        QCOMPARE(fixture.Entries(), Names({"MenuOrderW.ini", "b", "taken.url", "y.url"}));

        // From a menu: dialog 297 shows the name without ".url"; a folder
        // renamed keeps its place too.
        asker.names = Names({"", "Old"});
        // The empty name is refused inside the dialog, and "Old" is then taken with ".url" added
        // back. The initials check shows the dialog opened showing "y", without its extension.
        QCOMPARE(ops.RenameAsk(renamed, false), fixture.Path(QStringLiteral("Old.url")));
        QCOMPARE(asker.dialogs, QList<int>{297});
        QCOMPARE(asker.initials, QStringList{QStringLiteral("y")});
        QCOMPARE(ops.Rename(fixture.Folder(QStringLiteral("b")), false, QStringLiteral("c")),
                 fixture.Path(QStringLiteral("c")));
        QCOMPARE(ListFolder(fixture.Folder()), Names({"Old.url", "c", "taken.url"}));
    }

    // Each Delete first asks for confirmation. In the first block the answers are No and then Yes,
    // so the name check uses the second question, at index 1. The system trash puts the file under
    // the generic data location, in Trash/files.
    void deleteToTrash()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"a.url", "d/", "d/x.url"})));
        CRecordingPrompter prompter;
        {
            // The desktop's trash: the item lands in $XDG_DATA_HOME/Trash.
            CSystemTrash trash;
            CFolderItemOps ops(trash, nullptr);
            prompter.Script(PromptResult::No);
            QVERIFY(!ops.Delete(fixture.Path(QStringLiteral("a.url")), false));
            QVERIFY(QFileInfo::exists(fixture.Path(QStringLiteral("a.url"))));
            prompter.Script(PromptResult::Yes);
            QVERIFY(ops.Delete(fixture.Path(QStringLiteral("a.url")), false));
            QVERIFY(!QFileInfo::exists(fixture.Path(QStringLiteral("a.url"))));
            const QString trashFiles =
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                QStringLiteral("/Trash/files/");
            QVERIFY2(QFileInfo::exists(trashFiles + QStringLiteral("a.url")),
                     qPrintable(trashFiles));
            QVERIFY(prompter.AskedTexts().at(1).contains(QStringLiteral("a.url")));
        }
        {
            // No trash: a second question; No keeps the folder, Yes deletes it.
            CFakeTrash trash;
            trash.works = false;
            CFolderItemOps ops(trash, nullptr);
            prompter.Script(PromptResult::Yes);
            prompter.Script(PromptResult::No);
            QVERIFY(!ops.Delete(fixture.Folder(QStringLiteral("d")), false));
            QVERIFY(QFileInfo::exists(fixture.Path(QStringLiteral("d/x.url"))));
            prompter.Script(PromptResult::Yes);
            prompter.Script(PromptResult::Yes);
            QVERIFY(ops.Delete(fixture.Folder(QStringLiteral("d")), false));
            QVERIFY(!QFileInfo::exists(fixture.Path(QStringLiteral("d"))));
            QCOMPARE(trash.trashed.size(), 2);
            QCOMPARE(prompter.PendingAnswers(), 0);
        }
    }

    // The order file lists only b.url. It is shown first, followed by the unlisted folder sub and
    // then a.url. SortByName puts folders first, then files by name.
    void sortAndOpenContainingFolder()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"b.url", "a.url", "sub/", "sub/x.url"})));
        QVERIFY(WriteMenuOrder(fixture.Folder(), Names({"b.url"})));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        QCOMPARE(ListFolder(fixture.Folder()), Names({"b.url", "sub", "a.url"}));
        QVERIFY(ops.SortByName(fixture.Folder()));
        QCOMPARE(ListFolder(fixture.Folder()), Names({"sub", "a.url", "b.url"}));

        // Opening a file opens the folder it is in, and opening a folder opens its parent. Folder
        // paths end in "/", so the URLs do too, as the endsWith check shows.
        CRecordingLauncher launcher;
        QVERIFY(ops.OpenContainingFolder(fixture.Path(QStringLiteral("sub/x.url"))));
        QVERIFY(ops.OpenContainingFolder(fixture.Folder(QStringLiteral("sub"))));
        QCOMPARE(launcher.opened,
                 (QStringList{QUrl::fromLocalFile(fixture.Folder(QStringLiteral("sub"))).toString(),
                              QUrl::fromLocalFile(fixture.Folder()).toString()}));
        QVERIFY(launcher.opened.first().endsWith(QLatin1String("/sub/")));
    }

    void moveOntoTakenName_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("Cancel keeps both") << false;
        QTest::newRow("OK replaces the target") << true;
    }
    // The question gives the bare file name in brackets. Ok moves the source over the target and
    // removes the original. Cancel returns an empty path and leaves both files untouched.
    void moveOntoTakenName()
    {
        QFETCH(bool, overwrite);
        const PromptResult answer = overwrite ? PromptResult::Ok : PromptResult::Cancel;
        CFolderFixture fixture;
        QVERIFY(fixture.Write(QStringLiteral("a.url"), "source"));
        QVERIFY(fixture.Write(QStringLiteral("sub/a.url"), "target"));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        CRecordingPrompter prompter;
        prompter.Script(answer);
        const QString moved =
            ops.Move(fixture.Path(QStringLiteral("a.url")), fixture.Folder(QStringLiteral("sub")));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("[a.url] already exists. Overwrite?")});
        if (answer == PromptResult::Ok) {
            QCOMPARE(moved, fixture.Path(QStringLiteral("sub/a.url")));
            QCOMPARE(fixture.Read(QStringLiteral("sub/a.url")), QByteArray("source"));
            QVERIFY(!QFileInfo::exists(fixture.Path(QStringLiteral("a.url"))));
        } else {
            QCOMPARE(moved, QString());
            QCOMPARE(fixture.Read(QStringLiteral("a.url")), QByteArray("source"));
            QCOMPARE(fixture.Read(QStringLiteral("sub/a.url")), QByteArray("target"));
        }
    }

    // Both the folder clash and the long file name are set up before the ops exist. The prompter
    // receives one answer per expected question.
    void moveRefusals()
    {
        CFolderFixture fixture;
        const QString longName = QString(40, QLatin1Char('n')) + QStringLiteral(".url");
        QVERIFY(
            fixture.Make(Names({"f/", "f/in.url", "f/g/", "sub/", "sub/f/", "sub/f/keep.url"})));
        QVERIFY(fixture.Write(longName, "long"));
        QVERIFY(fixture.Write(QStringLiteral("sub/") + longName, "old"));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        CRecordingPrompter prompter;
        // A folder onto a taken name: refused, no merging.
        prompter.Script(PromptResult::Ok);
        // The folder clash asks one question. Even after Ok, f is not merged into sub/f, which
        // keeps only keep.url.
        QCOMPARE(
            ops.Move(fixture.Folder(QStringLiteral("f")), fixture.Folder(QStringLiteral("sub"))),
            QString());
        QCOMPARE(QDir(fixture.Folder(QStringLiteral("sub/f"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("keep.url")});
        QVERIFY(QFileInfo::exists(fixture.Path(QStringLiteral("f/in.url"))));
        // A folder into its own subfolder: nothing happens, nothing is asked.
        QCOMPARE(
            ops.Move(fixture.Folder(QStringLiteral("f")), fixture.Folder(QStringLiteral("f/g"))),
            QString());
        QCOMPARE(ops.Move(fixture.Folder(QStringLiteral("f")), fixture.Folder(QStringLiteral("f"))),
                 QString());
        QVERIFY(QFileInfo::exists(fixture.Path(QStringLiteral("f/in.url"))));
        // The question names the first 30 characters.
        prompter.Script(PromptResult::Cancel);
        // The long name is 40 n's plus ".url", 44 characters in all. The question shows left(30),
        // which is 30 n's.
        QCOMPARE(ops.Move(fixture.Path(longName), fixture.Folder(QStringLiteral("sub"))),
                 QString());
        QCOMPARE(prompter.AskedTexts().size(), 2);
        QCOMPARE(
            prompter.AskedTexts().at(1),
            QStringLiteral("[%1] already exists. Overwrite?").arg(QString(30, QLatin1Char('n'))));
        QCOMPARE(fixture.Read(QStringLiteral("sub/") + longName), QByteArray("old"));
    }

    // A failed move loses nothing: the target is replaced only by a move that
    // succeeds. Out of a read-only folder, deleting the old target would work
    // and the move would not.
    void moveWithReadOnlyFolder_data()
    {
        QTest::addColumn<QString>("readOnly");
        QTest::newRow("into a read-only folder") << "to";
        QTest::newRow("out of a read-only folder") << "from";
    }
    // Setting the folder to owner read and execute only blocks creating or removing entries in it.
    // In the "to" row the move cannot land. In the "from" row the source cannot be removed. Either
    // way both files must keep their contents.
    void moveWithReadOnlyFolder()
    {
        CORVANE_RUN_UNPRIVILEGED();
        QFETCH(QString, readOnly);
        CFolderFixture fixture;
        QVERIFY(fixture.Write(QStringLiteral("from/a.url"), "source"));
        QVERIFY(fixture.Write(QStringLiteral("to/a.url"), "target"));
        const QString locked = fixture.Folder(readOnly);
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        CRecordingPrompter prompter;
        // The first Ok answers the overwrite question and the second dismisses the failure
        // message. That is two questions in all.
        prompter.Script(PromptResult::Ok);  // overwrite
        prompter.Script(PromptResult::Ok);  // the failure
        QCOMPARE(ops.Move(fixture.Path(QStringLiteral("from/a.url")),
                          fixture.Folder(QStringLiteral("to"))),
                 QString());
        QCOMPARE(prompter.AskedTexts().size(), 2);
        QCOMPARE(fixture.Read(QStringLiteral("from/a.url")), QByteArray("source"));
        QCOMPARE(fixture.Read(QStringLiteral("to/a.url")), QByteArray("target"));
        // Write permission is given back so the folder can be removed afterwards.
        QVERIFY(QFile::setPermissions(
            locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // The target is the folder, the list as currently shown, and a slot index into that list. Slot
    // 0 is before the first item and slot n is after the last. The index counts slots in the shown
    // list with the dragged item still in it.
    void dropReorders()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"a.url", "b.url", "c.url"})));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        const QStringList shown = ListFolder(fixture.Folder());
        // The third item to the top.
        CDropPlan plan = CFolderDropPlan::ForItem(fixture.Path(QStringLiteral("c.url")),
                                                  {fixture.Folder(), shown, 0});
        QCOMPARE(plan.action, DropAction::Reorder);
        QCOMPARE(plan.order, Names({"c.url", "a.url", "b.url"}));
        QCOMPARE(CFolderDropPlan::Carry(plan, ops), fixture.Path(QStringLiteral("c.url")));
        QCOMPARE(fixture.Read(QStringLiteral("MenuOrderW.ini")),
                 Wide(QStringLiteral("c.url\r\na.url\r\nb.url\r\n")));
        QCOMPARE(ListFolder(fixture.Folder()), plan.order);
        // The first item between the last two, then after the last.
        plan = CFolderDropPlan::ForItem(fixture.Path(QStringLiteral("c.url")),
                                        {fixture.Folder(), plan.order, 2});
        QCOMPARE(plan.order, Names({"a.url", "c.url", "b.url"}));
        plan = CFolderDropPlan::ForItem(fixture.Path(QStringLiteral("a.url")),
                                        {fixture.Folder(), plan.order, 3});
        QCOMPARE(plan.order, Names({"c.url", "b.url", "a.url"}));
    }

    // Dropping into a different folder gives Move rather than Reorder. The item goes into slot 1
    // of sub's list, between p.url and q.url. The order is written only in the target folder, and
    // no order file appears in the source.
    void dropMovesIntoFolder()
    {
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"x.url", "sub/", "sub/p.url", "sub/q.url"})));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        const QString sub = fixture.Folder(QStringLiteral("sub"));
        const CDropPlan plan = CFolderDropPlan::ForItem(fixture.Path(QStringLiteral("x.url")),
                                                        {sub, ListFolder(sub), 1});
        QCOMPARE(plan.action, DropAction::Move);
        QCOMPARE(CFolderDropPlan::Carry(plan, ops), sub + QStringLiteral("x.url"));
        QVERIFY(!QFileInfo::exists(fixture.Path(QStringLiteral("x.url"))));
        QCOMPARE(fixture.Read(QStringLiteral("sub/x.url")), QByteArray("x.url"));
        QCOMPARE(ListFolder(sub), Names({"p.url", "x.url", "q.url"}));
        QCOMPARE(fixture.Read(QStringLiteral("sub/MenuOrderW.ini")),
                 Wide(QStringLiteral("p.url\r\nx.url\r\nq.url\r\n")));
        QVERIFY(!QFileInfo::exists(fixture.Path(QStringLiteral("MenuOrderW.ini"))));

        // A folder into its own subfolder changes nothing.
        QVERIFY(fixture.Make(Names({"sub/deep/"})));
        const QString deep = fixture.Folder(QStringLiteral("sub/deep"));
        // Dropping sub into sub/deep gives None. Carry then returns empty and writes nothing, not
        // even an order file.
        const CDropPlan into = CFolderDropPlan::ForItem(sub, {deep, ListFolder(deep), 0});
        QCOMPARE(into.action, DropAction::None);
        QCOMPARE(CFolderDropPlan::Carry(into, ops), QString());
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(!QFileInfo::exists(deep + QStringLiteral("MenuOrderW.ini")));
    }

    // The name is derived from the title. A slash becomes a space ("a/b" gives "a b"), and leading
    // dots and spaces are stripped ("..  .x" gives "x"). An empty or all-dot title falls back to
    // the host. With neither a title nor a host, the drop is refused.
    void dropLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");  // empty: refused
        QTest::newRow("title made safe") << "http://h.example/p"
                                         << "a/b"
                                         << "a b.url";
        QTest::newRow("no title: the host") << "http://h.example/p"
                                            << ""
                                            << "h.example.url";
        QTest::newRow("dotted title") << "http://h.example/"
                                      << "..  .x"
                                      << "x.url";
        QTest::newRow("only dots: the host") << "http://h.example/"
                                             << "..."
                                             << "h.example.url";
        QTest::newRow("no title, no host") << "about:blank"
                                           << ""
                                           << "";
        QTest::newRow("script address kept") << "javascript:alert(1)"
                                             << "Bookmarklet"
                                             << "Bookmarklet.url";
    }
    // A Refuse plan shows one message on Carry and creates nothing. Otherwise the shortcut is
    // created at slot 1, between a.url and b.url, and it reads back the dropped URL.
    void dropLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, name);
        CFolderFixture fixture;
        QVERIFY(fixture.Make(Names({"a.url", "b.url"})));
        CFakeTrash trash;
        CFolderItemOps ops(trash, nullptr);
        CRecordingPrompter prompter;
        const CDropPlan plan = CFolderDropPlan::ForLink(
            url, title, {fixture.Folder(), ListFolder(fixture.Folder()), 1});
        if (name.isEmpty()) {
            QCOMPARE(plan.action, DropAction::Refuse);
            prompter.Script(PromptResult::Ok);
            QCOMPARE(CFolderDropPlan::Carry(plan, ops), QString());
            QCOMPARE(prompter.AskedTexts().size(), 1);
            QCOMPARE(fixture.Entries(), Names({"a.url", "b.url"}));
            return;
        }
        QCOMPARE(plan.action, DropAction::CreateShortcut);
        QCOMPARE(plan.name, name);
        QCOMPARE(CFolderDropPlan::Carry(plan, ops), fixture.Path(name));
        QCOMPARE(ReadShortcutUrl(fixture.Path(name)), url);
        QCOMPARE(ListFolder(fixture.Folder()),
                 (QStringList{QStringLiteral("a.url"), name, QStringLiteral("b.url")}));
        // The same link again asks before replacing; Cancel keeps the file.
        QVERIFY(WriteShortcut(fixture.Path(name), QStringLiteral("http://old/")));
        prompter.Script(PromptResult::Cancel);
        QCOMPARE(CFolderDropPlan::Carry(plan, ops), QString());
        QCOMPARE(ReadShortcutUrl(fixture.Path(name)), QStringLiteral("http://old/"));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("[%1] already exists. Overwrite?").arg(name.left(30))});
    }

    // The url column is empty where LinksOnly must read nothing, and then no title is read either.
    void linkDropReader_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("url");  // empty: nothing read in LinksOnly
        QTest::addColumn<QString>("title");
        const QString moz = QStringLiteral("http://m.example/a\nThe Title");
        // These are raw UTF-16 code units in host byte order, two bytes per unit. The 28
        // characters give 56 bytes.
        QTest::newRow("moz url, UTF-16")
            << "text/x-moz-url"
            << QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2)
            << "http://m.example/a"
            << "The Title";
        QTest::newRow("moz url, 8-bit")
            << "text/x-moz-url" << QByteArray("http://m.example/a\nThe Title")
            << "http://m.example/a"
            << "The Title";
        // The comment line is skipped and only the first URL is taken. A URI list carries no
        // title.
        QTest::newRow("uri list") << "text/uri-list"
                                  << QByteArray(
                                         "# a comment\r\nhttp://u.example/x\r\nhttp://v/\r\n")
                                  << "http://u.example/x"
                                  << "";
        QTest::newRow("plain text alone") << "text/plain" << QByteArray("http://t.example/") << ""
                                          << "";
    }
    void linkDropReader()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, url);
        QFETCH(QString, title);
        QMimeData data;
        data.setData(type, bytes);
        QString readUrl;
        QString readTitle;
        // In LinksOnly mode plain text alone does not count. The result must match whether a url
        // is expected, and HasLink must agree with it.
        QCOMPARE(CUrlDataSource::ReadUrl(&data, &readUrl, &readTitle,
                                         CUrlDataSource::ReadMode::LinksOnly),
                 !url.isEmpty());
        QCOMPARE(readUrl, url);
        QCOMPARE(readTitle, title);
        QCOMPARE(CUrlDataSource::HasLink(&data), !url.isEmpty());
        // Any text reads plain text too.
        QVERIFY(CUrlDataSource::ReadUrl(&data, &readUrl, &readTitle));
        // The internal type carries both, and comes first.
        CUrlDataSource own(QStringLiteral("javascript:void(0)"), QStringLiteral("Mine"));
        // A script address is accepted here when it comes through the internal type.
        QVERIFY(CUrlDataSource::ReadUrl(&own, &readUrl, &readTitle,
                                        CUrlDataSource::ReadMode::LinksOnly));
        QCOMPARE(readUrl, QStringLiteral("javascript:void(0)"));
        QCOMPARE(readTitle, QStringLiteral("Mine"));
    }
};

CORVANE_TEST_CLASS(FolderOpsTest)
#include "FolderOpsTest.moc"

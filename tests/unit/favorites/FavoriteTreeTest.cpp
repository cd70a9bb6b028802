// The favorites tree and its dialogs without the engine: lazy listing in the
// folders' order, renaming in place, the Delete key, drops of links and of
// items, the add dialog's checks and the organize dialog's buttons.

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "FavoritesFixture.h"
#include "RecordingPrompter.h"
#include "app/Settings.h"
#include "app/UrlDataSource.h"
#include "favorites/FavoriteDialogs.h"
#include "favorites/FavoriteTree.h"
#include "favorites/InternetShortcut.h"
#include "favorites/MenuOrder.h"
#include "platform/Folders.h"

using FavoritesTest::CFolderFixture;

namespace {

// Records every path it is asked to trash and renames that file to the same path plus ".trashed"
// instead of removing it, so a test can check both the request list and that the original name is
// gone; the result is the rename's, false when the source is missing or the target exists.
class CKeepingTrash : public ITrash
{
public:
    bool MoveToTrash(const QString& path) override
    {
        trashed << path;
        return QFile::rename(path, path + QStringLiteral(".trashed"));
    }
    QStringList trashed;
};

// Answers name requests from a queue: each queued name is taken in turn and offered to the
// caller's accept check, the first accepted one ends the call with true, rejected names are used
// up, and an empty queue gives false; the first two arguments are ignored.
class CScriptedAsker : public INameAsker
{
public:
    bool AskName(int, const QString&, const std::function<bool(const QString&)>& accept) override
    {
        while (!names.isEmpty()) {
            if (accept(names.takeFirst())) {
                return true;
            }
        }
        return false;
    }
    QStringList names;
};

// Collects the column-0 labels of the direct children in tree order, which is what the tests
// compare listing order against; grandchildren are not visited and a childless item gives an empty
// list.
QStringList Texts(QTreeWidgetItem* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i) {
        texts << parent->child(i)->text(0);
    }
    return texts;
}

// Returns the first direct child whose label equals `text` exactly, letter case included, or
// nullptr; callers that dereference the result rely on the entry being there.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text) {
            return parent->child(i);
        }
    }
    return nullptr;
}

// Drags `data` over the tree's viewport and drops it at `at`: the drop goes
// only to a widget that took the drag when it entered.
void DropAtPoint(CFavoriteTree& tree, const QPoint& at, QMimeData* data)
{
    // Both actions are offered, leaving the choice between copying and moving to the tree.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    // The move event comes between enter and drop, as in a real drag, so the view sees the pointer
    // over `at` before the drop lands.
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    // QDropEvent takes a floating-point position, hence the conversion.
    QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
}

// Drops `data` onto the upper or lower edge of `item`.
void DropAt(CFavoriteTree& tree, QTreeWidgetItem* item, bool upper, QMimeData* data)
{
    // The point is one pixel inside the item's upper or lower edge, not its centre, so the drop
    // falls above or below the item rather than onto it; for a row with top 20 and bottom 39 the
    // drop lands at y 21 or y 38.
    const QRect rect = tree.visualItemRect(item);
    DropAtPoint(tree, QPoint(rect.center().x(), upper ? rect.top() + 1 : rect.bottom() - 1), data);
}

}  // namespace

class FavoriteTreeTest : public QObject
{
    Q_OBJECT

    CFolderFixture m_fixture;
    // Both are handed to every tree the test makes and emptied by init(), so each test function
    // starts with no trashed paths and no queued names.
    CKeepingTrash m_trash;
    CScriptedAsker m_asker;

    // Builds a tree with one root labelled "Favorites" over the fixture's fav folder; it is
    // resized and shown so visualItemRect returns real geometry for drops and clicks, and the root
    // is expanded so its children get listed.
    std::unique_ptr<CFavoriteTree> MakeTree()
    {
        auto tree = std::make_unique<CFavoriteTree>(nullptr, &m_trash, &m_asker);
        tree->SetRoots({{QStringLiteral("Favorites"), m_fixture.Folder(QStringLiteral("fav"))}});
        tree->resize(300, 400);
        tree->show();
        tree->topLevelItem(0)->setExpanded(true);
        return tree;
    }

private slots:
    void init()
    {
        // The fixture lives as long as the test object, so fav from the previous test function is
        // removed before it is made again; init runs before each test function.
        QDir(m_fixture.Folder(QStringLiteral("fav"))).removeRecursively();
        // Make writes each file's own name as its bytes, so these .url files hold no address; Sub
        // is made before its child in.url.
        QVERIFY(m_fixture.Make({QStringLiteral("fav/Sub/"), QStringLiteral("fav/Sub/in.url"),
                                QStringLiteral("fav/b.url"), QStringLiteral("fav/a.url"),
                                QStringLiteral("fav/notes.txt")}));
        m_trash.trashed.clear();
        m_asker.names.clear();
    }

    void listsLazilyInOrder()
    {
        // Only b.url and notes.txt are named, so they lead in that order and the rest follow in
        // the default order, folder Sub before file a; labels drop the .url extension but keep
        // .txt.
        QVERIFY(WriteMenuOrder(m_fixture.Folder(QStringLiteral("fav")),
                               {QStringLiteral("b.url"), QStringLiteral("notes.txt")}));
        auto tree = MakeTree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Favorites"));
        QCOMPARE(Texts(root), (QStringList{QStringLiteral("b"), QStringLiteral("notes.txt"),
                                           QStringLiteral("Sub"), QStringLiteral("a")}));
        QTreeWidgetItem* sub = Child(root, QStringLiteral("Sub"));
        QCOMPARE(sub->childCount(), 0);  // not listed before it opens
        sub->setExpanded(true);
        QCOMPARE(Texts(sub), QStringList{QStringLiteral("in")});

        // Folders only (the add dialog).
        CFavoriteTree folders(nullptr, &m_trash, &m_asker);
        // Set before SetRoots, so the root's first listing already leaves out files.
        folders.SetFoldersOnly(true);
        folders.SetRoots({{QStringLiteral("Favorites"), m_fixture.Folder(QStringLiteral("fav"))}});
        folders.topLevelItem(0)->setExpanded(true);
        QCOMPARE(Texts(folders.topLevelItem(0)), QStringList{QStringLiteral("Sub")});

        // Roots for a key: one root; a missing QuickSearch folder gives none.
        SetDataFolderOverride(m_fixture.Folder(QStringLiteral("data")));
        QCOMPARE(CFavoriteTree::RootsFor(QStringLiteral("QuickSearch")).size(), 1);
        // An empty key asks for every shown root: with no data/groups folder only Favorites comes
        // back, creating that folder adds a second root, and ShowExtraFavorites set to 0 takes it
        // away again.
        const QList<CFavoriteTree::Root> all = CFavoriteTree::RootsFor(QString());
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().key, QStringLiteral("Favorites"));
        QVERIFY(m_fixture.Make({QStringLiteral("data/groups/")}));
        QCOMPARE(CFavoriteTree::RootsFor(QString()).size(), 2);
        AppSettings().SetInt(QStringLiteral("ShowExtraFavorites"), 0);
        QCOMPARE(CFavoriteTree::RootsFor(QString()).size(), 1);
        // The setting and the data folder override are put back so later tests see neither.
        AppSettings().SetInt(QStringLiteral("ShowExtraFavorites"), 1);
        SetDataFolderOverride(QString());
    }

    void renameInPlaceAndDeleteKey()
    {
        auto tree = MakeTree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QTreeWidgetItem* a = Child(root, QStringLiteral("a"));
        tree->setCurrentItem(a);
        // RenameCurrent opens an inline editor as a QLineEdit child of the viewport, filled with
        // the label, which is the file name without .url.
        tree->RenameCurrent();
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("a"));
        editor->setText(QStringLiteral("renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the edit from the event loop.
        QTRY_VERIFY(QFile::exists(m_fixture.Path(QStringLiteral("fav/renamed.url"))));
        // The item's stored path follows the rename and keeps the .url extension that the label
        // does not show.
        QCOMPARE(CFavoriteTree::PathOf(a), m_fixture.Path(QStringLiteral("fav/renamed.url")));
        QCOMPARE(a->text(0), QStringLiteral("renamed"));

        // A taken name: told, and the label goes back.
        CRecordingPrompter prompter;
        // Each Script call queues one answer for the next prompt; Ok suits a message that only
        // informs.
        prompter.Script(PromptResult::Ok);
        // Setting the label directly goes through the same rename as the editor; b.url already
        // exists, so one message is shown, the label is set back and renamed.url stays.
        a->setText(0, QStringLiteral("b"));
        QCOMPARE(prompter.AskedTexts().size(), 1);
        QCOMPARE(a->text(0), QStringLiteral("renamed"));
        QVERIFY(QFile::exists(m_fixture.Path(QStringLiteral("fav/renamed.url"))));

        // A renamed folder's children follow it.
        QTreeWidgetItem* sub = Child(root, QStringLiteral("Sub"));
        // Expanded first so Sub has a listed child whose stored path can be checked after the
        // folder is renamed.
        sub->setExpanded(true);
        sub->setText(0, QStringLiteral("Other"));
        QCOMPARE(CFavoriteTree::PathOf(sub->child(0)),
                 m_fixture.Path(QStringLiteral("fav/Other/in.url")));

        // The Delete key asks, then trashes; a root is refused.
        tree->setCurrentItem(a);
        // Yes answers the delete question; the file then goes to CKeepingTrash and its row leaves
        // the tree.
        prompter.Script(PromptResult::Yes);
        QTest::keyClick(tree.get(), Qt::Key_Delete);
        QCOMPARE(m_trash.trashed, QStringList{m_fixture.Path(QStringLiteral("fav/renamed.url"))});
        QVERIFY(!Child(root, QStringLiteral("renamed")));
        tree->setCurrentItem(root);
        // The earlier Yes was used by the delete question, so this Ok is left for the refusal
        // message; no answer left over shows the refusal used it.
        prompter.Script(PromptResult::Ok);
        QTest::keyClick(tree.get(), Qt::Key_Delete);
        QCOMPARE(prompter.AskedTexts().last(),
                 QStringLiteral("Deleting root folder is not allowed!"));
        QCOMPARE(prompter.PendingAnswers(), 0);
    }

    void drops()
    {
        auto tree = MakeTree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // A link between "a" and "b" becomes a shortcut there.
        CUrlDataSource link(QStringLiteral("http://l.example/"), QStringLiteral("A: Link"));
        // Upper edge of b: the new shortcut lands between a and b.
        DropAt(*tree, Child(root, QStringLiteral("b")), true, &link);
        QCOMPARE(ReadShortcutUrl(m_fixture.Path(QStringLiteral("fav/A  Link.url"))),
                 QStringLiteral("http://l.example/"));
        QCOMPARE(Texts(root),
                 (QStringList{QStringLiteral("Sub"), QStringLiteral("a"), QStringLiteral("A  Link"),
                              QStringLiteral("b"), QStringLiteral("notes.txt")}));
        // The folder listing agrees with the tree, so the dropped position is kept on disk and not
        // only in the widget.
        QCOMPARE(ListFolder(m_fixture.Folder(QStringLiteral("fav"))),
                 (QStringList{QStringLiteral("Sub"), QStringLiteral("a.url"),
                              QStringLiteral("A  Link.url"), QStringLiteral("b.url"),
                              QStringLiteral("notes.txt")}));

        // An item dropped onto a folder moves into it.
        QMimeData item;
        // The item format carries the file's path in the local 8-bit file-name encoding.
        item.setData(QLatin1String(CFavoriteTree::kItemMimeType),
                     QFile::encodeName(m_fixture.Path(QStringLiteral("fav/b.url"))));
        QTreeWidgetItem* sub = Child(root, QStringLiteral("Sub"));
        // The centre of Sub, not an edge, so this is a drop onto the folder itself.
        DropAtPoint(*tree, tree->visualItemRect(sub).center(), &item);
        QVERIFY(QFile::exists(m_fixture.Path(QStringLiteral("fav/Sub/b.url"))));
        QVERIFY(!QFile::exists(m_fixture.Path(QStringLiteral("fav/b.url"))));
        // The moved b is listed after in, the child Sub already had.
        QCOMPARE(Texts(Child(root, QStringLiteral("Sub"))),
                 (QStringList{QStringLiteral("in"), QStringLiteral("b")}));

        // An item from outside the tree's roots does not move: it is no link.
        QVERIFY(m_fixture.Write(QStringLiteral("outside.url"), "x"));
        QMimeData foreign;
        foreign.setData(QLatin1String(CFavoriteTree::kItemMimeType),
                        QFile::encodeName(m_fixture.Path(QStringLiteral("outside.url"))));
        DropAt(*tree, Child(root, QStringLiteral("a")), true, &foreign);
        QVERIFY(QFile::exists(m_fixture.Path(QStringLiteral("outside.url"))));
        QVERIFY(!QFile::exists(m_fixture.Path(QStringLiteral("fav/outside.url"))));
        // Plain text is no link.
        QMimeData text;
        // Text that looks like an address is still only text, so no shortcut named after its host
        // appears.
        text.setText(QStringLiteral("http://t.example/"));
        DropAt(*tree, Child(root, QStringLiteral("a")), true, &text);
        QVERIFY(!QFile::exists(m_fixture.Path(QStringLiteral("fav/t.example.url"))));
    }

    void addDialog()
    {
        // The dialog starts on the fav folder with the page title "Page" and its address; the
        // shortcut file appears only once the confirm step succeeds.
        CAddFavoriteDialog dialog(m_fixture.Folder(QStringLiteral("fav")), QStringLiteral("Page"),
                                  QStringLiteral("http://p.example/"), nullptr, &m_trash, &m_asker);
        QCOMPARE(dialog.objectName(), QStringLiteral("352"));
        CFavoriteTree* tree = dialog.Tree();
        // It opens with the root current and expanded, so a new folder goes under fav unless the
        // selection changes.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        // Buttons are found by object name, here "1" for the button that confirms.
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
        CRecordingPrompter prompter;

        // New folder (3) makes it under the selection and selects it.
        m_asker.names = {QStringLiteral("New")};
        dialog.findChild<QPushButton*>(QStringLiteral("3"))->click();
        QCOMPARE(CFavoriteTree::PathOf(tree->currentItem()),
                 m_fixture.Folder(QStringLiteral("fav/New")));

        // A name that would hide the file keeps the dialog open.
        dialog.show();
        dialog.NameEdit()->setText(QStringLiteral(".hidden"));
        // One Ok for the one message the dot-led name causes.
        prompter.Script(PromptResult::Ok);
        ok->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompter.AskedTexts().size(), 1);

        dialog.NameEdit()->setText(QStringLiteral("Page"));
        ok->click();
        QVERIFY(!dialog.isVisible());
        // The shortcut goes into the selected folder New and holds the address; writing it makes
        // no order file in New.
        QCOMPARE(dialog.WrittenPath(), m_fixture.Path(QStringLiteral("fav/New/Page.url")));
        QCOMPARE(ReadShortcutUrl(dialog.WrittenPath()), QStringLiteral("http://p.example/"));
        QVERIFY(!QFile::exists(m_fixture.Path(QStringLiteral("fav/New/MenuOrderW.ini"))));

        // No folder selected.
        dialog.show();
        tree->clearSelection();
        // Clearing both selection and current item leaves no folder for the shortcut.
        tree->setCurrentItem(nullptr);
        prompter.Script(PromptResult::Ok);
        ok->click();
        QCOMPARE(prompter.AskedTexts().last(), QStringLiteral("Please select an folder!"));
        QVERIFY(dialog.isVisible());
        // A folder of the shortcut's name: the failure keeps the dialog open.
        QVERIFY(m_fixture.Make({QStringLiteral("fav/Page.url/")}));
        tree->setCurrentItem(tree->topLevelItem(0));
        // Two answers are queued; the last message shown is the failure with the full path.
        prompter.Script(PromptResult::Ok);
        prompter.Script(PromptResult::Ok);
        ok->click();
        QCOMPARE(prompter.AskedTexts().last(), QStringLiteral("Failed to create shortcut:\n") +
                                                   m_fixture.Path(QStringLiteral("fav/Page.url")));
        QVERIFY(dialog.isVisible());
        // Closes the dialog before the test ends.
        dialog.reject();
    }

    void openItem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("handled");  // what the file-type runner answers
        QTest::addColumn<QStringList>("calls");
        // A shortcut goes straight to the address opener with the address it holds; the runner is
        // not asked.
        QTest::newRow("shortcut") << "s.url"
                                  << QByteArray("[InternetShortcut]\r\nURL=http://s/\r\n") << 0
                                  << QStringList{QStringLiteral("url http://s/")};
        // An upper-case .URL extension still counts as a shortcut, and with no URL key neither
        // callback runs.
        QTest::newRow("shortcut without address opens nothing")
            << "e.URL" << QByteArray("[InternetShortcut]\r\n") << 0 << QStringList();
        // The runner is asked with the file's path; a non-zero answer ends the handling there.
        QTest::newRow("file the runner handles")
            << "g.sgp" << QByteArray("x") << 1 << QStringList{QStringLiteral("type g.sgp")};
        // When the runner answers 0, the file's own path goes to the address opener after it.
        QTest::newRow("file the runner leaves")
            << "p.htm" << QByteArray("x") << 0
            << QStringList{QStringLiteral("type p.htm"), QStringLiteral("url p.htm")};
    }
    void openItem()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, handled);
        QFETCH(QStringList, calls);
        // Each row writes its file afresh under open/.
        QVERIFY(m_fixture.Write(QStringLiteral("open/") + file, bytes));
        const QString base = m_fixture.Folder(QStringLiteral("open"));
        QStringList seen;
        // base ends in "/", so removing it leaves bare file names such as "p.htm" in the recorded
        // calls.
        OpenFolderItem(
            base + file,
            [&](const QString& url) { seen << QStringLiteral("url ") + QString(url).remove(base); },
            [&](const QString& path) {
                seen << QStringLiteral("type ") + QString(path).remove(base);
                return handled;
            });
        QCOMPARE(seen, calls);
    }

    void organizeDialog()
    {
        // The data override points the special folders at the fixture, so the Favorites root is
        // data/Favorites holding folders x and x/y and file f.url.
        SetDataFolderOverride(m_fixture.Folder(QStringLiteral("data")));
        QVERIFY(m_fixture.Make(
            {QStringLiteral("data/Favorites/x/"), QStringLiteral("data/Favorites/x/y/"),
             QStringLiteral("data/Favorites/f.url"), QStringLiteral("data/QuickSearch/e.url")}));
        // TitleFor maps a key to the window title; neither folder needs to exist for it.
        QCOMPARE(COrganizeDialog::TitleFor(QStringLiteral("QuickSearch")),
                 QStringLiteral("Organize Search Engines"));
        QCOMPARE(COrganizeDialog::TitleFor(QStringLiteral("Groups")),
                 QStringLiteral("Organize Groups"));
        QStringList opened;
        // The open callback only records paths, so the test can see whether a click opened
        // anything.
        COrganizeDialog dialog(
            QStringLiteral("Favorites"), [&](const QString& path) { opened << path; }, nullptr,
            &m_trash, &m_asker);
        dialog.show();
        CFavoriteTree* tree = dialog.Tree();
        // Only one root is shown for the Favorites key.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* x = Child(tree->topLevelItem(0), QStringLiteral("x"));
        QVERIFY(x);
        // x and y are opened so Collapse all has nested levels to close.
        x->setExpanded(true);
        Child(x, QStringLiteral("y"))->setExpanded(true);

        // Rename (5) on the root is refused.
        CRecordingPrompter prompter;
        tree->setCurrentItem(tree->topLevelItem(0));
        // One Ok for the refusal message.
        prompter.Script(PromptResult::Ok);
        dialog.findChild<QPushButton*>(QStringLiteral("5"))->click();
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Renaming of root folders is not allowed!")});

        // Esc while a label is edited goes to the editor: the dialog stays.
        tree->setCurrentItem(x);
        // On a non-root item the same button opens the inline editor.
        dialog.findChild<QPushButton*>(QStringLiteral("5"))->click();
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // The cancelled edit leaves the folder x under its old name.
        QVERIFY(QFileInfo(m_fixture.Folder(QStringLiteral("data/Favorites/x"))).isDir());

        // Collapse all (6): everything closes, the first root opens.
        dialog.findChild<QPushButton*>(QStringLiteral("6"))->click();
        // Nested items are closed too, x and its child y alike.
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QVERIFY(!x->isExpanded());
        QVERIFY(!x->child(0)->isExpanded());

        // A click only selects.
        QTreeWidgetItem* f = Child(tree->topLevelItem(0), QStringLiteral("f"));
        // A single left click at f's centre makes it current without calling the open callback.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(f).center());
        QCOMPARE(tree->currentItem(), f);
        QVERIFY(opened.isEmpty());
        // OpenItem passes the item's full path to the dialog's callback.
        tree->OpenItem(f);
        QCOMPARE(opened, QStringList{m_fixture.Path(QStringLiteral("data/Favorites/f.url"))});
        dialog.reject();
        // Cleared so later tests use the real data folder.
        SetDataFolderOverride(QString());
    }
};

CORVANE_TEST_CLASS(FavoriteTreeTest)
#include "FavoriteTreeTest.moc"

// Favorites in the main frame on the real engine, as a new user meets them:
// Ctrl+D on a page adds it to a folder of the favorites, the organize dialog
// rearranges a folder by drag and drop, and the QuickSearch Folder command
// shows that folder's listing in a site.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "app/UrlDataSource.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "favorites/FavoriteTree.h"
#include "favorites/MenuOrder.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

// The visible top-level widget with that object name (a dialog's id).
QWidget* ShownDialog(const QString& id)
{
    // Scans every top-level widget, so a dialog is found whether or not it has a parent; hidden
    // widgets with the same name are skipped, so a closed dialog that still exists does not count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == id && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Runs `action` on dialog `id` once it shows (inside its own event loop);
// `ran` tells whether it did.
void WhenDialogShows(const QString& id, std::function<void(QWidget*)> action, bool* ran)
{
    *ran = false;
    // Polling every 50 ms from the event loop lets the action run while the dialog's own loop is
    // running; the timer has no parent and schedules its own deletion once it fires.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, id, action, ran] {
        if (QWidget* dialog = ShownDialog(id)) {
            // Stopped before action runs, so a nested loop started inside action cannot fire it a
            // second time.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            action(dialog);
        }
    });
    timer->start();
}

// Returns the first direct child whose first column equals text, or null if parent is null or no
// child matches; only one level is searched.
QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text) {
            return parent->child(i);
        }
    }
    return nullptr;
}

// Prepends the two bytes FF FE, then the string's UTF-16 code units in memory order, size times
// two bytes; "c.url" gives 2 plus 10 bytes.
QByteArray Wide(const QString& text)
{
    return QByteArray("\xff\xfe") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

// Each test gets a fresh settings store and a new shown, active main frame, while the temporary
// profile and the test server last for the whole case; dialogs are driven from WhenDialogShows
// callbacks armed before the command that opens them.
class FavoritesWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    // The tests append names to this path directly, so it is used as ending in a separator.
    QString Favorites() const { return GetFavoritesFolder(); }

    void PressCtrlD()
    {
        // A closed dialog may leave no window active; the keys need the frame's.
        m_frame->activateWindow();
        // The wait result is ignored: if activation does not come within 5 s, the keys still go to
        // the focus widget or the frame.
        WaitUntil([&] { return QApplication::activeWindow() == m_frame.get(); }, 5000);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.get();
        // Control is pressed and released around the click so the receiver sees a real chord, not
        // only the modifier flag on the D key.
        QTest::keyPress(target, Qt::Key_Control);
        QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
        QTest::keyRelease(target, Qt::Key_Control);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        QVERIFY(m_server.Start());
        m_server.Route("/news.html",
                       CTestHttpResponse::Ok("<html><head><title>News: World/Local</title></head>"
                                             "<body>news</body></html>"));
    }
    void init()
    {
        ResetSettingsStore();
        m_frame = std::make_unique<CMainFrame>();
        QVERIFY(ShowActive(m_frame.get(), QSize(900, 600)));
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void ctrlDAddsThePageToAFolder()
    {
        // Nothing to add before a page is open.
        m_frame->Commands().UpdateCommands();
        // UpdateCommands refreshes the enabled states first; with no page open, the add command
        // must be disabled.
        QVERIFY(!m_frame->Commands().Action(Cmd::ID_ADD_TO_FAVORITES)->isEnabled());

        // Sub is made before the dialog opens so it appears as a child of the tree's top item.
        QVERIFY(QDir().mkpath(Favorites() + QStringLiteral("Sub")));
        const QString url = m_server.Url(QStringLiteral("/news.html"));
        m_frame->OpenUrl(url);
        QVERIFY(WaitUntil([&] {
            CCorvaneView* view = m_frame->ActiveView();
            return view && view->Title() == QStringLiteral("News: World/Local");
        }));
        m_frame->activateWindow();

        bool ran = false;
        QString shownName;
        QString shownUrl;
        // Armed before Ctrl+D: from inside the dialog's loop, the callback reads the name and
        // address fields, selects Sub if found and clicks button 1.
        WhenDialogShows(
            QStringLiteral("352"),
            [&](QWidget* dialog) {
                shownName = dialog->findChild<QLineEdit*>(QStringLiteral("1181"))->text();
                shownUrl = dialog->findChild<QLineEdit*>(QStringLiteral("1026"))->text();
                auto* tree = dialog->findChild<CFavoriteTree*>(QStringLiteral("1062"));
                QTreeWidgetItem* sub = ChildNamed(tree->topLevelItem(0), QStringLiteral("Sub"));
                if (sub) {
                    tree->setCurrentItem(sub);
                }
                dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
            },
            &ran);
        PressCtrlD();
        // ran together with the dialog being hidden shows the callback fired and the dialog
        // closed; 10 s leaves room for the engine.
        QVERIFY(WaitUntil([&] { return ran && !ShownDialog(QStringLiteral("352")); }, 10000));
        // "News: World/Local" becomes "News  World Local": the colon and the slash each become a
        // space, so two spaces follow News.
        QCOMPARE(shownName, QStringLiteral("News  World Local"));
        QCOMPARE(shownUrl, url);
        // The shortcut lands in Sub under the cleaned name, holding one URL line with CRLF line
        // ends.
        const QString path = Favorites() + QStringLiteral("Sub/News  World Local.url");
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("[InternetShortcut]\r\nURL=") + url.toUtf8() + "\r\n");
        // The order file is not touched.
        QVERIFY(!QFile::exists(Favorites() + QStringLiteral("Sub/MenuOrderW.ini")));

        // Again: the overwrite question; Cancel keeps the dialog open.
        CRecordingPrompter prompter;
        // The recording prompter answers the next question with Cancel and keeps its text for the
        // check at the end.
        prompter.Script(PromptResult::Cancel);
        bool stayedOpen = false;
        WhenDialogShows(
            QStringLiteral("352"),
            [&](QWidget* dialog) {
                auto* tree = dialog->findChild<CFavoriteTree*>(QStringLiteral("1062"));
                tree->setCurrentItem(ChildNamed(tree->topLevelItem(0), QStringLiteral("Sub")));
                dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
                // Visibility is read right after the click, whose overwrite question was answered
                // with Cancel; button 2 is then expected to close the dialog so that the wait
                // below can end.
                stayedOpen = dialog->isVisible();
                dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
            },
            &ran);
        PressCtrlD();
        QVERIFY(WaitUntil([&] { return ran && !ShownDialog(QStringLiteral("352")); }, 10000));
        QVERIFY(stayedOpen);
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("File already exists! Do you wish to overwrite it?")});
    }

    void organizeReordersByDrop()
    {
        const QString folder = Favorites() + QStringLiteral("Order/");
        QVERIFY(QDir().mkpath(folder));
        // Three empty shortcuts give a folder whose default order is a, b, c.
        for (const char* name : {"a.url", "b.url", "c.url"}) {
            QVERIFY(
                CorvaneTest::WriteTestFile(folder + QLatin1String(name), "[InternetShortcut]\r\n"));
        }
        bool ran = false;
        QString title;
        WhenDialogShows(
            QStringLiteral("353"),
            [&](QWidget* dialog) {
                title = dialog->windowTitle();
                auto* tree = dialog->findChild<CFavoriteTree*>(QStringLiteral("1062"));
                // If Order is missing, the drop is skipped but the dialog is still closed, so the
                // file checks below fail instead of the wait timing out.
                QTreeWidgetItem* order = ChildNamed(tree->topLevelItem(0), QStringLiteral("Order"));
                if (order) {
                    order->setExpanded(true);
                    QTreeWidgetItem* first = ChildNamed(order, QStringLiteral("a"));
                    // "c" dragged above "a": a drop on the upper edge of "a".
                    const QRect rect = tree->visualItemRect(first);
                    QMimeData data;
                    // The payload is the dragged file's path in filesystem encoding, under the
                    // tree's own item MIME type.
                    data.setData(QLatin1String(CFavoriteTree::kItemMimeType),
                                 QFile::encodeName(folder + QStringLiteral("c.url")));
                    // The drop goes to the widget that took the drag's entry.
                    const QPoint at(rect.center().x(), rect.top() + 1);
                    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton,
                                          Qt::NoModifier);
                    QApplication::sendEvent(tree->viewport(), &enter);
                    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton,
                                    Qt::NoModifier);
                    QApplication::sendEvent(tree->viewport(), &drop);
                }
                // Button 2 is clicked whether or not the drop ran, so the wait below always ends.
                dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
            },
            &ran);
        // The organize command runs through the command map rather than a key, and the callback
        // fires while it runs.
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_ORGANIZE_FAVORITES));
        QVERIFY(WaitUntil([&] { return ran && !ShownDialog(QStringLiteral("353")); }, 10000));
        QCOMPARE(title, QStringLiteral("Organize Favorites"));
        // The order file for c, a, b is the two-byte marker followed by
        // "c.url\r\na.url\r\nb.url\r\n" as UTF-16 units, and ListFolder must report the same
        // order.
        QCOMPARE(CorvaneTest::ReadTestFile(folder + QStringLiteral("MenuOrderW.ini")),
                 Wide(QStringLiteral("c.url\r\na.url\r\nb.url\r\n")));
        QCOMPARE(ListFolder(folder), (QStringList{QStringLiteral("c.url"), QStringLiteral("a.url"),
                                                  QStringLiteral("b.url")}));
    }

    void quickSearchFolderOpensItsListing()
    {
        // Writing a file here creates the QuickSearch data folder before the command opens it.
        const QString folder = GetDataFolder() + QStringLiteral("QuickSearch/");
        QVERIFY(CorvaneTest::WriteTestFile(folder + QStringLiteral("Engine.qseg"), "engine"));
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_QUICKSEARCH_FOLDER));
        CCorvaneView* view = nullptr;
        // The view is fetched again on each poll, since the command may change the active view;
        // the title prefix marks a directory listing page.
        QVERIFY(WaitUntil([&] {
            view = m_frame->ActiveView();
            return view && view->LocationURL().endsWith(QLatin1String("/QuickSearch/")) &&
                   view->Title().startsWith(QLatin1String("Index of"));
        }));
        // The final address must equal the folder's file URL exactly, trailing slash included.
        QCOMPARE(view->LocationURL(), QUrl::fromLocalFile(folder).toString());
    }
};

CORVANE_TEST_CLASS(FavoritesWebTest)
#include "FavoritesWebTest.moc"

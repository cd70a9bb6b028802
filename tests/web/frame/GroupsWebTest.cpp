// Groups and sessions on the real engine against the local test server, as
// a user meets them: a group from the Groups menu, Undo Last Close with
// Ctrl+Shift+T and the Recently Closed Sites menu, Close All and its undo,
// Add To Group from a tab's menu.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/RecentClosedSites.h"
#include "frame/tabbar/SiteTab.h"
#include "frame/tabbar/TabBar.h"
#include "groups/GroupFiles.h"
#include "groups/RecentClosed.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {
// Builds a minimal page whose title and body both carry the given text, so Page("Page A") loads
// with the title "Page A" that Titles() and the Recently Closed menu compare against.
QByteArray Page(const char* title)
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>" + QByteArray(title) +
           "</body></html>";
}
}  // namespace

// Each test gets a fresh frame, group store and closed-sites list from init(), and a freshly
// written abc.sgp group file; the server and its routes live for the whole test case.
class GroupsWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Started once in initTestCase(); it serves /a.html, /b.html, /c.html and /x.html, and counts
    // requests per path, which the Ctrl+Shift+T test uses to show that a page is fetched again.
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;
    // Created with the frame as its argument and handed to the frame by raw pointer through
    // SetGroupStore(), so cleanup() destroys the frame before this store.
    std::unique_ptr<CGroupFiles> m_groups;
    // The test keeps its own reference to the list that CRecentClosedSites wraps.
    std::shared_ptr<CRecentClosedList> m_closed;

    // Both sides of every address comparison go through this helper, so a tab's address and an
    // expected address are built from the same server base.
    QString Url(const char* path) const { return m_server.Url(QString::fromLatin1(path)); }
    // The pages the tabs show, in tab order (a page still on its way does
    // not count yet).
    QStringList Addresses() const
    {
        QStringList addresses;
        // Walks the tab bar's order, which differs from Sites() order only if the frame orders
        // them differently; the group tests rely on this order, e.g. x, a, b, c.
        for (int i = 0; i < m_frame->Tabs().Count(); ++i) {
            addresses.append(m_frame->Tabs().ViewOfTab(i)->LocationURL());
        }
        return addresses;
    }
    // An empty title means a site whose page has not finished loading yet;
    // aGroupBesideAPageAddsThreeSites waits until no title is empty.
    QStringList Titles() const
    {
        QStringList titles;
        for (CCorvaneView* view : m_frame->Sites()) {
            titles.append(view->Title());
        }
        return titles;
    }
    bool Run(int id)
    {
        // Command states are refreshed first so the command's enabled state matches the sites that
        // are open now; Execute's result is returned for QVERIFY.
        m_frame->Commands().UpdateCommands();
        return m_frame->Commands().Execute(id);
    }
    // The three-line group "abc" in the Groups folder, as its menu item.
    int GroupItem() const
    {
        // The group's position among the frame's group files picks its menu command: an index of 2
        // gives ID_FIRST_GROUP + 2.
        const qsizetype index =
            m_frame->GroupItems().Paths().indexOf(DataSubFolderPath(QStringLiteral("abc.sgp")));
        // A missing file gives 0, which the first test checks before running the command.
        return index < 0 ? 0 : Cmd::ID_FIRST_GROUP + static_cast<int>(index);
    }
    static QString DataSubFolderPath(const QString& name)
    {
        // The name is appended straight after GetDataFolder() and "Groups/", with no separator
        // added.
        return GetDataFolder() + QStringLiteral("Groups/") + name;
    }
    void OpenAndWait(const char* path)
    {
        // A failing QVERIFY here returns only from this helper; the calling test then goes on to
        // its own checks.
        m_frame->OpenUrl(Url(path));
        QVERIFY(WaitUntil([&] { return Addresses().contains(Url(path)); }));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        // The profile is kept in the temporary folder; cleanupTestCase() clears the data-folder
        // override again.
        UseTestProfile(m_dir.path());
        QVERIFY(m_server.Start());
        m_server.Route("/a.html", CTestHttpResponse::Ok(Page("Page A")));
        m_server.Route("/b.html", CTestHttpResponse::Ok(Page("Page B")));
        m_server.Route("/c.html", CTestHttpResponse::Ok(Page("Page C")));
        m_server.Route("/x.html", CTestHttpResponse::Ok(Page("Page X")));
    }
    void init()
    {
        // Settings are reset and set in every test before the frame is created; with AutoNew at 1,
        // each OpenUrl adds a site, so opening a and then b gives two tabs.
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        // Three addresses, each followed by CRLF; the same layout is what Close All is expected to
        // write to b4closeall.sgp.
        QVERIFY(CorvaneTest::WriteTestFile(
            DataSubFolderPath(QStringLiteral("abc.sgp")),
            (Url("/a.html") + QStringLiteral("\r\n") + Url("/b.html") + QStringLiteral("\r\n") +
             Url("/c.html") + QStringLiteral("\r\n"))
                .toUtf8()));
        m_frame = std::make_unique<CMainFrame>();
        m_groups = std::make_unique<CGroupFiles>(m_frame.get());
        m_frame->SetGroupStore(m_groups.get());
        m_closed = std::make_shared<CRecentClosedList>();
        // Closed sites are recorded in m_closed, which the Recently Closed menu and Ctrl+Shift+T
        // read back.
        m_frame->Services().closedSites = std::make_shared<CRecentClosedSites>(m_closed);
        m_frame->resize(1000, 700);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }
    void cleanup()
    {
        // The frame goes first, while the group store it was handed by pointer still exists.
        m_frame.reset();
        m_groups.reset();
        FlushDeletedPages();
        // The file Close All writes is removed so that the next test starts without it.
        QFile::remove(GetDataFolder() + QStringLiteral("b4closeall.sgp"));
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void aGroupReusesTheOnlyBlankSite()
    {
        // A single blank site is the starting state; the group is then expected to fill exactly
        // three sites, A, B and C, and not a fourth.
        m_frame->OpenUrl(QStringLiteral("about:blank"));
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 1; }));
        QVERIFY(GroupItem() != 0);
        QVERIFY(Run(GroupItem()));
        QVERIFY(WaitUntil([&] { return Titles() == QStringList{"Page A", "Page B", "Page C"}; }));
        QCOMPARE(Addresses(), (QStringList{Url("/a.html"), Url("/b.html"), Url("/c.html")}));
    }

    void aGroupBesideAPageAddsThreeSites()
    {
        OpenAndWait("/x.html");
        QVERIFY(Run(GroupItem()));
        // Four tabs are not enough on their own: the check also waits until every title is filled,
        // so the group's pages have loaded.
        QVERIFY(
            WaitUntil([&] { return Addresses().size() == 4 && !Titles().contains(QString()); }));
        QCOMPARE(Addresses(),
                 (QStringList{Url("/x.html"), Url("/a.html"), Url("/b.html"), Url("/c.html")}));
    }

    void ctrlShiftTBringsBackAClosedSite()
    {
        OpenAndWait("/a.html");
        OpenAndWait("/b.html");
        QVERIFY(WaitUntil([&] { return Titles() == QStringList{"Page A", "Page B"}; }));
        // Closes the last site in Sites() order (b); the check right after does not wait, so the
        // tab is expected to be gone at once.
        m_frame->CloseSiteCommand(m_frame->Sites().constLast());
        QCOMPARE(Addresses(), QStringList{Url("/a.html")});
        // The request count for /b.html before the undo; a larger count afterwards shows that the
        // page was fetched from the server again, not merely shown.
        const int before = static_cast<int>(m_server.Requests(QStringLiteral("/b.html")).size());
        // Refreshes command states before the shortcut is pressed, so its action is enabled when
        // the key arrives.
        m_frame->Commands().UpdateCommands();
        QTest::keyClick(m_frame.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(WaitUntil(
            [&] { return m_server.Requests(QStringLiteral("/b.html")).size() > before; }));
        QVERIFY(WaitUntil([&] { return Addresses().contains(Url("/b.html")); }));
        // The File menu's list names it by its title.
        QMenu* recent = m_frame->menuBar()->findChild<QMenu*>(QStringLiteral("recentClosedMenu"));
        QVERIFY(recent);
        // Emitting aboutToShow fills the menu's actions without opening it on screen.
        Q_EMIT recent->aboutToShow();
        QStringList texts;
        for (QAction* action : recent->actions()) {
            texts << action->text();
        }
        // On failure, the message lists every item text joined with "|".
        QVERIFY2(texts.contains(QStringLiteral("Page B")),
                 qPrintable(texts.join(QLatin1Char('|'))));
    }

    void undoLastCloseAllBringsTheThreeBack()
    {
        OpenAndWait("/a.html");
        OpenAndWait("/b.html");
        OpenAndWait("/c.html");
        QVERIFY(Run(Cmd::ID_CLOSE_ALL));
        QVERIFY(WaitUntil([&] { return !Addresses().contains(Url("/c.html")); }));
        // The saved group holds the three addresses in tab order, one per CRLF-ended line.
        QCOMPARE(CorvaneTest::ReadTestFile(GetDataFolder() + QStringLiteral("b4closeall.sgp")),
                 (Url("/a.html") + QStringLiteral("\r\n") + Url("/b.html") +
                  QStringLiteral("\r\n") + Url("/c.html") + QStringLiteral("\r\n"))
                     .toUtf8());
        QVERIFY(Run(Cmd::ID_UNDO_LAST_CLOSE_ALL));
        QVERIFY(WaitUntil([&] {
            // Each address must appear exactly once, so the undo neither skips a site nor adds a
            // duplicate.
            return Addresses().count(Url("/a.html")) == 1 &&
                   Addresses().count(Url("/b.html")) == 1 && Addresses().count(Url("/c.html")) == 1;
        }));
        QVERIFY(WaitUntil([&] { return Titles().contains(QStringLiteral("Page C")); }));
    }
    void addToGroupFromATabMenuTakesThatTabsAddress()
    {
        OpenAndWait("/a.html");
        OpenAndWait("/b.html");
        CSiteTab& tabs = m_frame->TabBar()->SiteTab();
        int index = -1;
        // Finds the tab showing /a.html, which is not the active one (b was opened last), so the
        // test can show that the menu acts on the tab that was clicked.
        for (int i = 0; i < m_frame->Tabs().Count(); ++i) {
            if (m_frame->Tabs().ViewOfTab(i)->LocationURL() == Url("/a.html")) {
                index = i;
            }
        }
        QVERIFY(index >= 0);
        QVERIFY(m_frame->ActiveView()->LocationURL() != Url("/a.html"));
        QString address;
        bool chosen = false;
        // The runner replaces the normal showing of the tab's menu: it finds the enabled Add To
        // Group action by the command id in its data and triggers it.
        m_frame->TabBar()->SetMenuRunner([&](QMenu& menu, const QPoint&) {
            for (QAction* action : menu.actions()) {
                if (action->data().toInt() == Cmd::ID_ADD_TO_GROUP && action->isEnabled()) {
                    chosen = true;
                    // The organizer runs modally inside the trigger.
                    auto* timer = new QTimer;
                    QObject::connect(timer, &QTimer::timeout, timer, [timer, &address] {
                        if (QWidget* modal = QApplication::activeModalWidget()) {
                            // The timer is stopped and deleted once the dialog is found, so it
                            // fires no more.
                            timer->stop();
                            timer->deleteLater();
                            // Reads the text of the dialog's line edit named "1038", if it has
                            // one, then closes the dialog so that trigger() returns.
                            if (auto* box = modal->findChild<QLineEdit*>(QStringLiteral("1038"))) {
                                address = box->text();
                            }
                            modal->close();
                        }
                    });
                    timer->start(20);
                    action->trigger();
                    return;
                }
            }
        });
        // Right-clicks the centre of the found tab, which runs the menu runner above.
        QTest::mouseClick(&tabs, Qt::RightButton, {}, tabs.TabRect(index).center());
        // The address is empty until the dialog has been read, so this waits for the polling
        // timer.
        QVERIFY(WaitUntil([&] { return !address.isEmpty(); }));
        QVERIFY(chosen);
        QCOMPARE(address, Url("/a.html"));
    }
};

CORVANE_TEST_CLASS(GroupsWebTest)
#include "GroupsWebTest.moc"

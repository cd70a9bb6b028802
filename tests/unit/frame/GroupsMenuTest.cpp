// The main frame's Groups menu over fake sites with the real group store:
// the group items and their rebuild when the folder changes, the cap
// message, the save and open commands through scripted file dialogs, Open
// Members and Sort Groups.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "ScriptedFileDialogs.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "groups/GroupFiles.h"
#include "groups/OpenMembersDialog.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"

namespace {
// Each test builds its own fixture. The constructor points the data folder at a fresh temporary
// folder and turns "AutoNew" off. Group files written before Start are in the first menu build.
// frame and groups stay null until Start, so every helper below needs Start to have run.
struct CGroupsFixture
{
    CGroupsFixture()
    {
        SetDataFolderOverride(dir.path() + QLatin1Char('/'));
        // The Groups folder is made here, so it exists even in tests that write no group file
        // before Start.
        QDir().mkpath(Groups());
        // "AutoNew" is set to 0 here and again in the destructor. A test that turns it on, as
        // saveAndOpenGoThroughTheFileDialog does, cannot carry it into the next test.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
    }
    ~CGroupsFixture()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        // The frame goes before the data-folder override is cleared. dir is the first member, so
        // it is destroyed last, after the frame has gone.
        frame.reset();
        SetDataFolderOverride(QString());
    }
    QString Groups() const { return dir.path() + QStringLiteral("/Groups/"); }
    // The order is: the frame, its fake sites, a group store with the frame as parent handed to
    // the frame, and then the frame is shown. MenuTexts right after Start already lists the group
    // files that were in the folder at this point.
    void Start()
    {
        frame = std::make_unique<CMainFrame>();
        UseFakeSites(*frame);
        groups = std::make_unique<CGroupFiles>(frame.get());
        frame->SetGroupStore(groups.get());
        frame->resize(800, 600);
        frame->show();
    }
    CCorvaneView* Open(const QString& url)
    {
        // Each call adds one more site and navigates it. SiteUrls reads the sites back in the
        // order that frame->Sites() gives.
        CCorvaneView* view = frame->CreateNewSite();
        view->NavigateView(url);
        return view;
    }
    QStringList SiteUrls() const
    {
        QStringList urls;
        for (CCorvaneView* view : frame->Sites()) {
            urls.append(view->LocationURL());
        }
        return urls;
    }
    bool Run(int id)
    {
        // UpdateCommands runs before every Execute. The bool returned is Execute's, and the tests
        // check it with QVERIFY.
        frame->Commands().UpdateCommands();
        return frame->Commands().Execute(id);
    }
    QMenu* Menu() const
    {
        // Finds the menu by object name; the result is null if the menu bar has no child with that
        // name.
        return frame->menuBar()->findChild<QMenu*>(QStringLiteral("groupsMenu"));
    }
    // The menu's items, "-" for a separator, a sub-menu's items indented.
    static void Texts(const QMenu* menu, const QString& indent, QStringList& out)
    {
        // Worked example: a folder "sub" holding deep.sgp gives "sub/" then " deep", and a folder
        // two levels down gives "  t". A group named R&D is compared as "R&&D", because that is
        // the action text the menu holds.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                out << indent + QLatin1Char('-');
            } else if (action->menu()) {
                out << indent + action->text() + QLatin1Char('/');
                Texts(action->menu(), indent + QLatin1Char(' '), out);
            } else {
                out << indent + action->text();
            }
        }
    }
    QStringList MenuTexts() const
    {
        QStringList out;
        Texts(Menu(), QString(), out);
        return out;
    }

    // Declared first so it is destroyed last; the temporary folder outlives the frame and the
    // store.
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGroupFiles> groups;
};

// Calls `act` with the modal dialog once one is shown.
void WhenModal(const std::function<void(QWidget*)>& act)
{
    // Polls every 20 ms from the event loop. This still runs while Execute blocks inside the
    // dialog's modal loop, so WhenModal must be called before the Run that opens the dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped and freed before act runs. A second timeout cannot call act
            // again on the same dialog, or on one that act itself opens.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(20);
}

// The fixed head of the Groups menu, ending with its separator. Each expected menu is kFixed
// followed by the group items.
const QStringList kFixed = {"Organi&ze Groups...",
                            "&Sort Groups",
                            "&Add To Group...",
                            "Save All Open Sites As &Group...",
                            "&Open Group...",
                            "Open &Members Inside Group...",
                            "-"};
}  // namespace

class GroupsMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void groupItemsFollowTheFolderAndOpenTheirGroup()
    {
        CGroupsFixture f;
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("work.sgp"),
                                           "http://a/\r\nhttp://b/\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("R&D.sgp"), "x\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("sub/deep.sgp"), ""));
        f.Start();
        // Folders come before files: "sub/" and its indented " deep" precede "R&&D" and "work".
        QCOMPARE(f.MenuTexts(), kFixed + QStringList({"sub/", " deep", "R&&D", "work"}));
        QVERIFY(f.frame->Commands().Contains(Cmd::ID_ORGANIZE_GROUPS));
        QVERIFY(f.frame->Commands().Contains(Cmd::ID_ADD_TO_GROUP));

        // A group added in a sub-folder shows within a tick or so.
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("sub/new.sgp"), ""));
        // WaitUntil polls for up to 3000 ms for the watcher to rebuild the menu.
        QVERIFY(WaitUntil([&] { return f.MenuTexts().contains(QStringLiteral(" new")); }, 3000));
        QCOMPARE(f.MenuTexts(), kFixed + QStringList({"sub/", " deep", " new", "R&&D", "work"}));
        // A folder made after the start is watched after the rebuild.
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("sub/two/t.sgp"), ""));
        // "sub/two" did not exist at Start. "  t" appearing proves the rebuild began watching it,
        // and "  u" proves the watch survives a second rebuild.
        QVERIFY(WaitUntil([&] { return f.MenuTexts().contains(QStringLiteral("  t")); }, 3000));
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("sub/two/u.sgp"), ""));
        QVERIFY(WaitUntil([&] { return f.MenuTexts().contains(QStringLiteral("  u")); }, 3000));

        // Choosing "work" opens its lines, each in its own site.
        const int work =
            Cmd::ID_FIRST_GROUP + static_cast<int>(f.frame->GroupItems().Paths().indexOf(
                                      f.Groups() + QStringLiteral("work.sgp")));
        QVERIFY(work >= Cmd::ID_FIRST_GROUP);
        QVERIFY(f.Run(work));
        QCOMPARE(f.SiteUrls(), (QStringList{"http://a/", "http://b/"}));
        // A removed group's item leaves the menu and its command opens nothing.
        QVERIFY(QFile::remove(f.Groups() + QStringLiteral("work.sgp")));
        QVERIFY(WaitUntil([&] { return !f.MenuTexts().contains(QStringLiteral("work")); }, 3000));
        // After the removal, Paths() is one shorter, so this id is one past the last group item.
        // Its result is ignored; what matters is that the two sites from "work" stay the only
        // ones.
        f.Run(Cmd::ID_FIRST_GROUP + static_cast<int>(f.frame->GroupItems().Paths().size()));
        QCOMPARE(f.SiteUrls().size(), 2);
    }

    void overTheCapTheMessageShowsOncePerRebuild()
    {
        CGroupsFixture f;
        // 1030 groups in ten folders.
        for (int d = 0; d < 10; ++d) {
            for (int i = 0; i < 103; ++i) {
                QVERIFY(CorvaneTest::WriteTestFile(
                    f.Groups() + QStringLiteral("f%1/g%2.sgp").arg(d).arg(i), ""));
            }
        }
        CRecordingPrompter prompter;
        // Every prompt gets its default answer, so the cap message does not block Start.
        prompter.AnswerAllWithDefault();
        f.Start();
        const QString message = QStringLiteral(
            "You have reached the maximum number of groups (1024).\nExtra groups have been "
            "ignored.");
        QCOMPARE(prompter.AskedTexts(), QStringList{message});
        QCOMPARE(prompter.Asked().constFirst().icon, PromptIcon::Information);
        QCOMPARE(f.frame->GroupItems().Paths().size(), 1024);
        int items = 0;
        // All 1030 groups sit one folder down, so each group item reads " g…". Only 1024 of them
        // made it into the menu.
        for (const QString& text : f.MenuTexts()) {
            items += text.startsWith(QStringLiteral(" g")) ? 1 : 0;
        }
        QCOMPARE(items, 1024);
        // A change rebuilds, and the rebuild says it once again.
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("more.sgp"), ""));
        QVERIFY(WaitUntil([&] { return prompter.AskedTexts().size() == 2; }, 3000));
        // Waits a little longer so that a third message, if one came, would be caught by the
        // comparison.
        Pump(300);
        QCOMPARE(prompter.AskedTexts(), (QStringList{message, message}));
    }

    void saveAndOpenGoThroughTheFileDialog()
    {
        CGroupsFixture f;
        f.Start();
        f.Open(QStringLiteral("http://s1/"));
        f.Open(QStringLiteral("about:blank"));
        f.Open(QStringLiteral("http://s2/"));
        const QString saved = f.Groups() + QStringLiteral("mine.sgp");
        // The scripted dialog answers in order: the first save gets "mine.sgp", the second gets an
        // empty string, which acts as Cancel.
        CScriptedFileDialogs dialogs({saved, QString()});
        QVERIFY(f.Run(Cmd::ID_SAVE_SITES_AS_GROUP));
        // Worked example: three sites are open, but the about:blank one is not written, so the
        // file holds two CRLF-ended lines.
        QCOMPARE(CorvaneTest::ReadTestFile(saved), QByteArray("http://s1/\r\nhttp://s2/\r\n"));
        QCOMPARE(dialogs.requests.size(), 1);
        const CFileDialogRequest& request = dialogs.requests.constFirst();
        QVERIFY(request.save);
        QCOMPARE(request.folder, f.Groups());
        QCOMPARE(request.defaultSuffix, QStringLiteral("sgp"));
        QVERIFY(request.filter.contains(QStringLiteral("*.sgp")));
        // Cancelled: nothing written.
        QVERIFY(f.Run(Cmd::ID_SAVE_SITES_AS_GROUP));
        // The empty answer plus the "sgp" suffix would name ".sgp"; that file must not appear.
        QVERIFY(!QFileInfo::exists(f.Groups() + QStringLiteral(".sgp")));
        QCOMPARE(dialogs.requests.size(), 2);

        // Open Group reports a group it cannot open, and opens one it can.
        CRecordingPrompter prompter;
        // Ok answers the "Can't open" message, so the first Open Group does not block.
        prompter.Script(PromptResult::Ok);
        const QString missing = f.Groups() + QStringLiteral("gone.sgp");
        // The first Open Group gets the missing path and the second gets the saved file.
        dialogs.answers = {missing, saved};
        QVERIFY(f.Run(Cmd::ID_OPEN_GROUP));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Can't open ") + missing + QStringLiteral("!")});
        QVERIFY(!dialogs.requests.last().save);
        // Still the three sites from above: the failed open added none.
        QCOMPARE(f.SiteUrls().size(), 3);
        // With "AutoNew" the first line takes a new site too.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        QVERIFY(f.Run(Cmd::ID_OPEN_GROUP));
        // Worked example: 3 existing sites + 2 lines, each in a new site, = 5, so s1 and s2 now
        // each appear twice.
        QCOMPARE(f.SiteUrls().size(), 5);
        QCOMPARE(f.SiteUrls().count(QStringLiteral("http://s1/")), 2);
        QCOMPARE(f.SiteUrls().count(QStringLiteral("http://s2/")), 2);
    }

    void openMembersAsksForTheGroupThenShowsItsLines()
    {
        CGroupsFixture f;
        f.Start();
        const QString path = f.Groups() + QStringLiteral("three.sgp");
        QVERIFY(CorvaneTest::WriteTestFile(path, "http://m0/\r\nhttp://m1/\r\nhttp://m2/\r\n"));
        CScriptedFileDialogs dialogs({path});
        QString caption;
        // Picks rows 0 and 2 in the member list (object name "1024") and accepts. If the list is
        // not found, the dialog is accepted with nothing picked, and the URL comparison then fails
        // instead of crashing.
        WhenModal([&](QWidget* modal) {
            caption = modal->windowTitle();
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("1024"));
            if (list) {
                list->item(0)->setSelected(true);
                list->item(2)->setSelected(true);
            }
            static_cast<QDialog*>(modal)->accept();
        });
        QVERIFY(f.Run(Cmd::ID_OPEN_GROUP_MEMBERS));
        // The caption carries the group file's base name, without folder or ".sgp".
        QCOMPARE(caption, QStringLiteral("Open Members: three"));
        QCOMPARE(f.SiteUrls(), (QStringList{"http://m0/", "http://m2/"}));
        QVERIFY(!dialogs.requests.constFirst().save);
    }

    // Shift held while a group is chosen shows its members to pick from;
    // without it the whole group opens.
    void shiftChoosingAGroupPicksMembers()
    {
        CGroupsFixture f;
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("two.sgp"),
                                           "http://m0/\r\nhttp://m1/\r\n"));
        f.Start();
        // two.sgp is the only group, so its item has the first group id; the next check confirms
        // the mapping.
        const int two = Cmd::ID_FIRST_GROUP;
        QCOMPARE(f.frame->GroupItems().PathOf(two), f.Groups() + QStringLiteral("two.sgp"));
        QString dialogId;
        WhenModal([&](QWidget* modal) {
            dialogId = modal->objectName();
            modal->findChild<QListWidget*>(QStringLiteral("1024"))->item(1)->setSelected(true);
            static_cast<QDialog*>(modal)->accept();
        });
        // Shift is pressed on the frame before Run and released after it, so the frame sees Shift
        // held while the group command runs.
        QTest::keyPress(f.frame.get(), Qt::Key_Shift, Qt::ShiftModifier);
        QVERIFY(f.Run(two));
        QTest::keyRelease(f.frame.get(), Qt::Key_Shift);
        // "333" is the object name of the member picker. Only row 1 was chosen, so only m1 opens.
        QCOMPARE(dialogId, QStringLiteral("333"));
        QCOMPARE(f.SiteUrls(), QStringList{"http://m1/"});

        // Without Shift (and with AutoNew off) the group's first line takes
        // the current site and the second a new one; nothing is asked.
        dialogId.clear();
        QVERIFY(f.Run(two));
        // Worked example: the site showing m1 from the first half is the current site, so m0
        // replaces it and m1 opens in a second site.
        QCOMPARE(f.SiteUrls(), (QStringList{"http://m0/", "http://m1/"}));
        QVERIFY(dialogId.isEmpty());
    }

    void organizerOpensWithTheCommandSiteAddress()
    {
        CGroupsFixture f;
        f.Start();
        // This group is written after Start; the organizer's tree still lists it.
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("work.sgp"), "a\r\n"));
        f.Open(QStringLiteral("http://first/"));
        f.Open(QStringLiteral("http://second/"));
        // Opens the dialog for id and returns, in order: its object name, the text of line edit
        // "1038", and every tree item of "1088", walked depth first.
        const auto run = [&](int id) {
            QString dialogId;
            QString address;
            QStringList tree;
            WhenModal([&](QWidget* modal) {
                dialogId = modal->objectName();
                if (auto* box = modal->findChild<QLineEdit*>(QStringLiteral("1038"))) {
                    address = box->text();
                }
                if (auto* t = modal->findChild<QTreeWidget*>(QStringLiteral("1088"))) {
                    for (QTreeWidgetItemIterator it(t); *it; ++it) {
                        tree << (*it)->text(0);
                    }
                }
                modal->close();
            });
            // QVERIFY returns from the function it is in. Wrapping it in a void lambda lets a
            // failure end only that lambda, while run still returns its QStringList.
            [&] { QVERIFY(f.Run(id)); }();
            return QStringList{dialogId, address} + tree;
        };
        // Both commands open the same organizer ("265"). Organize leaves the address empty, while
        // Add To Group fills it with the current site, the last one opened.
        QCOMPARE(run(Cmd::ID_ORGANIZE_GROUPS), (QStringList{"265", "", "Site Groups", "work.sgp"}));
        QCOMPARE(run(Cmd::ID_ADD_TO_GROUP),
                 (QStringList{"265", "http://second/", "Site Groups", "work.sgp"}));
    }

    // The shipped files: group items carry the group icon in both of its
    // sizes, and the organizer's Help opens the site-group topic in a site.
    void shippedIconAndHelpTopic()
    {
        // Set before the fixture, so the frame built by Start reads its icons and help from the
        // source tree's data folder.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data/"));
        CGroupsFixture f;
        QVERIFY(CorvaneTest::WriteTestFile(f.Groups() + QStringLiteral("work.sgp"), "a\r\n"));
        f.Start();
        const QList<QAction*> actions = f.Menu()->actions();
        const auto work = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
            return a->text() == QStringLiteral("work");
        });
        QVERIFY(work != actions.end());
        const QList<QSize> sizes = (*work)->icon().availableSizes();
        QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)),
                 qPrintable(QStringLiteral("%1 sizes").arg(sizes.size())));

        WhenModal([](QWidget* modal) {
            // Clicks the Help button ("1113"), then closes the organizer so Execute can return.
            modal->findChild<QPushButton*>(QStringLiteral("1113"))->click();
            modal->close();
        });
        QVERIFY(f.Run(Cmd::ID_ORGANIZE_GROUPS));
        // Cleared right after the Run so later tests use the default program folder. The help URL
        // was already opened in a site.
        SetProgramFolderOverride(QString());
        // The help topic is opened as a file URL in the newest site.
        const QString topic = QUrl(f.SiteUrls().constLast()).toLocalFile();
        QVERIFY2(topic.endsWith(QStringLiteral("/data/help/sitegroup.htm")), qPrintable(topic));
        QVERIFY(QFileInfo(topic).isFile());
    }

    void sortGroupsAsksUntilToldNotTo()
    {
        CGroupsFixture f;
        f.Start();
        // Set to 1 so the first Sort Groups asks. The end of the test restores it to 1.
        AppSettings().SetInt(QStringLiteral("PromptOrganizeGroups"), 1);
        CRecordingPrompter prompter;
        // Ok with the do-not-ask box ticked; that answer turns the setting to 0.
        prompter.Script(PromptResult::Ok, true);
        QString title;
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            modal->close();
        });
        QVERIFY(f.Run(Cmd::ID_SORT_GROUPS));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral(
                     "Please organize Groups entries in the favorites left pane by mouse drag & "
                     "drop.\nYou can also click the favorites button on the toolbar to open the "
                     "pane.")});
        QVERIFY(prompter.Asked().constFirst().offerDoNotAsk);
        QCOMPARE(AppSettings().Int(QStringLiteral("PromptOrganizeGroups")), 0);
        // After the prompt, Sort Groups opens the organizer, whose title names Groups.
        QVERIFY(title.contains(QStringLiteral("Groups")));
        // Not asked again; the organizer still opens.
        title.clear();
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            modal->close();
        });
        QVERIFY(f.Run(Cmd::ID_SORT_GROUPS));
        QCOMPARE(prompter.AskedTexts().size(), 1);
        QVERIFY(!title.isEmpty());
        AppSettings().SetInt(QStringLiteral("PromptOrganizeGroups"), 1);
    }
};

CORVANE_TEST_CLASS(GroupsMenuTest)
#include "GroupsMenuTest.moc"

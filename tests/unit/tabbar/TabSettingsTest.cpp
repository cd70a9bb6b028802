// The tab bar's appearance survives a restart in-process: the real settings
// store on a temporary data folder, values written when the bar goes away
// after the exit save, and a new frame that comes up with them.

#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/tabbar/TabBar.h"
#include "frame/tabbar/TabBarIds.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/ViewRegistrySeeds.h"

// Runs a settings round trip for the tab bar inside one process. init points the program, data and
// registry folders at a fresh temporary directory and resets the settings store, and cleanup
// resets the store again. The main test loads settings, flips three tab commands on a first frame,
// saves, and lets that frame be destroyed. It then checks the file's text before loading the
// settings into a second frame. The order matters: the file is read only after the scope that ends
// the first frame has closed.
class TabSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;

private slots:
    void init()
    {
        // A new directory for each test function keeps one test's settings file out of the next.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        AddViewRegistrySeeds();
        SetProgramFolderOverride(m_root->path() + QStringLiteral("/program/"));
        SetDataFolderOverride(m_root->path() + QStringLiteral("/data/"));
        CRegistry::SetInstanceFolder(m_root->path() + QStringLiteral("/registry"));
        ResetSettingsStore();
    }
    void cleanup()
    {
        ResetSettingsStore();
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    void appearanceSurvivesTheExitSave()
    {
        CRecordingPrompter prompter;
        // Any prompt the frame raises is answered with its default instead of waiting for a user.
        prompter.AnswerAllWithDefault();
        LoadSettings();
        // The later file checks need the settings to be kept in a file.
        QVERIFY(SettingsUseFile());
        {
            auto frame = std::make_unique<CMainFrame>();
            CTabBar* bar = frame->TabBar();
            QVERIFY(bar->SiteTab().ButtonStyle());
            QVERIFY(!bar->SiteTab().Multiline());
            QCOMPARE(bar->Side(), kTabSideTop);
            CCommandMap& c = frame->Commands();
            // The three commands switch the bar to tab-page style, several rows and the bottom
            // side, the opposite of each default checked just above.
            QVERIFY(c.Execute(Cmd::ID_TAB_PAGE_STYLE));
            QVERIFY(c.Execute(Cmd::ID_TAB_MULTILINE));
            QVERIFY(c.Execute(Cmd::ID_PLACE_ON_BOTTOM));
            // As at exit: everything saved, then the frame destroyed.
            QVERIFY(SaveSettings());
        }
        const QByteArray file = CorvaneTest::ReadTestFile(SettingsFilePath());
        // The file's text is printed on failure to show what was written.
        QVERIFY2(file.contains("TabButtonStyle=0"), file.constData());
        QVERIFY(file.contains("TabMultiline=1"));
        // The icon flag is written too, though no command here changed it.
        QVERIFY(file.contains("TabShowIcon=1"));
        // After ID_PLACE_ON_BOTTOM the file holds TabSide=3, which the second frame reads back as
        // kTabSideBottom.
        QVERIFY(file.contains("TabSide=3"));
        // A later save keeps them.
        QVERIFY(SaveSettings());
        QVERIFY(CorvaneTest::ReadTestFile(SettingsFilePath()).contains("TabButtonStyle=0"));

        // Resetting the store drops the values held in memory, so the second frame can only get
        // its appearance from the file.
        ResetSettingsStore();
        LoadSettings();
        auto frame = std::make_unique<CMainFrame>();
        CTabBar* bar = frame->TabBar();
        QVERIFY(!bar->SiteTab().ButtonStyle());
        QVERIFY(bar->SiteTab().Multiline());
        QCOMPARE(bar->Side(), kTabSideBottom);
        frame->resize(800, 600);
        frame->show();
        // Once laid out, the bar lies below the MDI area; QTRY_VERIFY waits because the layout
        // settles only after the window is shown.
        QTRY_VERIFY(bar->mapTo(frame.get(), QPoint()).y() >
                    frame->MdiArea()->mapTo(frame.get(), QPoint()).y());
    }

    void handEditedSideMeansTop()
    {
        // A side value outside the known ones falls back to the top.
        PutInt(QStringLiteral("TabSide"), 7);
        auto frame = std::make_unique<CMainFrame>();
        QCOMPARE(frame->TabBar()->Side(), kTabSideTop);
    }
};

CORVANE_TEST_CLASS(TabSettingsTest)
#include "TabSettingsTest.moc"

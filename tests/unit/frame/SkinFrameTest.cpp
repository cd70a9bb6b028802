// The main window with a skin: frameless, its contents inside the borders, the
// shape, the painted frame and caption, the caption buttons in place and
// following resizes; Disable Skin brings the desktop frame back; the Select
// Skins dialog loads a skin and the skin commands sit in the View menu.

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "app/AppStyle.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/SkinFrame.h"
#include "platform/Folders.h"
#include "platform/Taskbar.h"
#include "skins/SkinDialog.h"

namespace {

// Fills a 32-bit image with one colour and writes it as BMP. With magentaCorner, the first three
// pixels of row 0 and of column 0 turn magenta. MakeSkin sets that flag only for topleft.bmp, the
// corner whose pixel (0, 0) the tests expect to fall outside the window mask.
void SaveBitmap(const QString& path, QSize size, QRgb colour, bool magentaCorner = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (magentaCorner) {
        for (int i = 0; i < 3; ++i) {
            image.setPixel(i, 0, 0xFFFF00FF);
            image.setPixel(0, i, 0xFFFF00FF);
        }
    }
    // The skin folder does not exist yet in the fresh temporary directory, so its parent folders
    // are created before the save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(image.save(path, "BMP"));
}

// A twelve-bitmap skin with 6, 29, 6, 6 borders, a cut top-left corner,
// caption buttons of 25 x 18 cells and white caption text.
void MakeSkin(const QString& folder)
{
    // The left, top, right and bottom bitmaps are 6, 29, 6 and 6 pixels thick, which are exactly
    // the contentsMargins the tests expect once the skin is loaded.
    SaveBitmap(folder + QStringLiteral("/left.bmp"), QSize(6, 20), 0xFF203040);
    SaveBitmap(folder + QStringLiteral("/right.bmp"), QSize(6, 20), 0xFF203040);
    SaveBitmap(folder + QStringLiteral("/top.bmp"), QSize(20, 29), 0xFF304050);
    SaveBitmap(folder + QStringLiteral("/bottom.bmp"), QSize(20, 6), 0xFF203040);
    SaveBitmap(folder + QStringLiteral("/topleft.bmp"), QSize(10, 29), 0xFF102030, true);
    // Each button bitmap is 100 pixels wide. With the 25-pixel cells named above, that gives four
    // cells per button.
    for (const char* name : {"min.bmp", "max.bmp", "restore.bmp", "close.bmp"}) {
        SaveBitmap(folder + QLatin1Char('/') + QLatin1String(name), QSize(100, 18), 0xFF00AA00);
    }
    // The website and email values here are ones that SkinWebsiteLink and SkinEmailLink return
    // empty for (see skinLinks and mailLinks), so the dialog has to show them as plain text.
    QVERIFY(CorvaneTest::WriteTestFile(folder + QStringLiteral("/skin.ini"),
                                       "[General]\r\nCapTextColor=255,255,255\r\nauthor=Corvane "
                                       "tests\r\nwebsite=javascript:alert(1)\r\n"
                                       "email=me@example.com?subject=x\r\n"));
}

}  // namespace

// Each test builds its own CMainFrame. m_program is the program folder that holds skins/; all
// tests share it through SetProgramFolderOverride.
class SkinFrameTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;

private slots:
    void initTestCase()
    {
        MakeSkin(m_program.path() + QStringLiteral("/skins/Blocks"));
        // Other holds no files at all, yet it still appears as the second entry in the Select
        // Skins list.
        QDir().mkpath(m_program.path() + QStringLiteral("/skins/Other"));
        SetProgramFolderOverride(m_program.path() + QLatin1Char('/'));
    }
    // Clearing the override after the last test undoes initTestCase.
    void cleanupTestCase() { SetProgramFolderOverride(QString()); }

    void aSkinFramesTheWindow()
    {
        CMainFrame frame;
        UseFakeSites(frame);
        frame.resize(800, 600);
        frame.show();
        // Waiting for the window to be exposed lets the grab() below capture a painted frame.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Ten wide glyphs give the caption scan below enough white pixels to count.
        frame.setWindowTitle(QStringLiteral("WWWWWWWWWW - Corvane"));
        CSkinFrame& skin = frame.SkinFrame();
        // The lower-case name still loads the Blocks folder.
        QVERIFY(skin.LoadSkin(QStringLiteral("blocks")));
        QVERIFY(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.contentsMargins(), QMargins(6, 29, 6, 6));
        // The menu bar must start below the 29-pixel caption band, not under it.
        QVERIFY(frame.menuBar()->geometry().top() >= 29);
        QVERIFY(!frame.mask().contains(QPoint(0, 0)));
        QVERIFY(frame.mask().contains(QPoint(400, 300)));
        // Worked example: 800 − 6 − 75 − 2 = 717. That is three 25-pixel cells in from the right
        // border, plus 2 more pixels. Button(2) sits one cell in: 800 − 6 − 25 − 2 = 767.
        QCOMPARE(skin.Button(0)->pos(), QPoint(800 - 6 - 75 - 2, 5));
        QCOMPARE(skin.Button(2)->pos(), QPoint(800 - 6 - 25 - 2 + 0, 5));
        QVERIFY(skin.Button(0)->isVisible());

        const QImage shot = frame.grab().toImage();
        // (4, 4) lies past the three magenta pixels, so it shows topleft.bmp's own fill. Masking
        // to 24 bits drops the alpha byte.
        QCOMPARE(shot.pixel(4, 4) & 0xFFFFFF, QRgb(0x102030));
        // Caption text: some white pixels inside the caption rectangle.
        int white = 0;
        // Every bitmap behind this rectangle is dark, so a pure white pixel here can only come
        // from the caption text.
        for (int y = 2; y < 20; ++y) {
            for (int x = 20; x < 300; ++x) {
                white += (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
            }
        }
        QVERIFY2(white > 20, qPrintable(QString::number(white)));

        // A resize moves the buttons and the shape.
        frame.resize(900, 600);
        // QTRY_COMPARE waits because the buttons move only once the resize has been handled. 900 −
        // 6 − 25 − 2 = 867.
        QTRY_COMPARE(skin.Button(2)->pos(), QPoint(900 - 6 - 25 - 2, 5));
        // x = 850 lay outside the old 800-wide shape, so this checks that the mask was rebuilt.
        QVERIFY(frame.mask().contains(QPoint(850, 300)));

        // Disable Skin: the desktop frame returns.
        frame.Commands().UpdateCommands();
        QVERIFY(frame.Commands().Action(Cmd::ID_DISABLE_SKIN)->isEnabled());
        QVERIFY(frame.Commands().Execute(Cmd::ID_DISABLE_SKIN));
        QVERIFY(!frame.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(frame.mask().isEmpty());
        QCOMPARE(frame.contentsMargins(), QMargins());
        QVERIFY(!skin.Button(0)->isVisible());
        // In Qt, changing window flags hides the widget, so this checks that the frame was shown
        // again after the desktop frame returned.
        QVERIFY(frame.isVisible());
        frame.Commands().UpdateCommands();
        // With no skin loaded, Disable Skin turns itself off.
        QVERIFY(!frame.Commands().Action(Cmd::ID_DISABLE_SKIN)->isEnabled());
    }

    // Maximised with a skin, the window fills the screen's free area and the
    // maximize button shows its restore cells; the system menu follows.
    void maximisedFillsTheScreen()
    {
        CMainFrame frame;
        UseFakeSites(frame);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(frame.SkinFrame().LoadSkin(QStringLiteral("Blocks")));
        // The same command toggles: the first call maximises and the second restores.
        QVERIFY(frame.Commands().Execute(Cmd::ID_SKIN_MAXIMIZE));
        QTRY_VERIFY(frame.isMaximized());
        // The maximised frameless window must match availableGeometry, the screen area left free
        // by panels, rather than the full screen.
        QTRY_COMPARE(frame.geometry(), frame.screen()->availableGeometry());
        QTRY_COMPARE(frame.SkinFrame().Button(2)->pos().x(),
                     frame.screen()->availableGeometry().width() - 6 - 25 - 2);
        QVERIFY(frame.Commands().Execute(Cmd::ID_SKIN_MAXIMIZE));
        QTRY_VERIFY(!frame.isMaximized());
        // Restoring brings back the size the window had before it was maximised.
        QTRY_COMPARE(frame.size(), QSize(800, 600));
    }

    void aMissingSkinChangesNothing()
    {
        CRecordingPrompter prompter;
        // Answering every prompt with its default lets both "Skin not found!" messages return
        // without a script.
        prompter.AnswerAllWithDefault();
        CMainFrame frame;
        UseFakeSites(frame);
        QVERIFY(frame.SkinFrame().LoadSkin(QStringLiteral("Blocks")));
        QVERIFY(!frame.SkinFrame().LoadSkin(QStringLiteral("Gone")));
        // This name reaches the existing Blocks folder through a parent step, and it is refused
        // with the same message as a missing skin.
        QVERIFY(!frame.SkinFrame().LoadSkin(QStringLiteral("../skins/Blocks")));
        QCOMPARE(prompter.AskedTexts(), (QStringList{"Skin not found!", "Skin not found!"}));
        // A failed load leaves the skin that was already loaded, and the frameless window,
        // untouched.
        QCOMPARE(frame.SkinFrame().Name(), QStringLiteral("Blocks"));
        QVERIFY(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void theDialogLoadsTheChosenSkin()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        QStringList loaded;
        // The dialog starts with Other as the current skin; the callback records each name it is
        // asked to load.
        CSkinDialog dialog(QStringLiteral("Other"), [&](const QString& name) { loaded << name; },
                           {});
        QListWidget* list = dialog.List();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Blocks"));
        // With no row selected, button "3" only prompts and loads nothing.
        dialog.findChild<QPushButton*>(QStringLiteral("3"))->click();
        QCOMPARE(prompter.AskedTexts(), QStringList{"Please select a skin!"});

        // The current skin is not loaded again.
        list->setCurrentRow(1);
        dialog.findChild<QPushButton*>(QStringLiteral("3"))->click();
        QCOMPARE(loaded, QStringList());
        list->setCurrentRow(0);
        // Unsafe links from skin.ini are shown as text, not as links.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("1071"))->text(),
                 QStringLiteral("Corvane tests"));
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("1013"))->text().contains("href"));
        // Neither of these two labels may hold an href, since both values from skin.ini are
        // rejected by the link checks.
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("1012"))->text().contains("href"));
        // Row 0 (Blocks) is not the current skin, so it goes through the callback.
        dialog.findChild<QPushButton*>(QStringLiteral("3"))->click();
        QCOMPARE(loaded, QStringList{"Blocks"});
        list->setCurrentRow(1);
        // Button "1" also loads the selected row, and it closes the dialog as accepted.
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        QCOMPARE(loaded, (QStringList{"Blocks", "Other"}));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void skinLinks_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("link");
        // Each row pairs a raw website value with the link expected from it; an empty link means
        // the value is shown only as text.
        QTest::newRow("http") << "http://skins.example/a"
                              << "http://skins.example/a";
        // Surrounding spaces are trimmed before the address is checked.
        QTest::newRow("https") << " https://skins.example/ "
                               << "https://skins.example/";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        // An http address with an empty host gives no link.
        QTest::newRow("no host") << "http:///x"
                                 << "";
    }
    void skinLinks()
    {
        QFETCH(QString, website);
        QFETCH(QString, link);
        QCOMPARE(SkinWebsiteLink(website), link);
    }

    void mailLinks()
    {
        // Only a bare address becomes a mailto link. A query, an ampersand, a space, a comma list,
        // a missing part on either side of @, or two @ signs each yield an empty string.
        QCOMPARE(SkinEmailLink(QStringLiteral("me@example.com")),
                 QStringLiteral("mailto:me@example.com"));
        for (const char* bad : {"me@example.com?subject=x", "a@b.c&x", "a b@c.d", "nobody", "@x",
                                "a@", "a@b@c", "a@b.c,d@e.f"}) {
            QCOMPARE(SkinEmailLink(QString::fromLatin1(bad)), QString());
        }
    }

    // The shipped default skin: round top corners, the caption bar's blue,
    // white caption text and all four buttons inside the caption.
    void theShippedSkinFramesTheWindow()
    {
        // Loads from the source tree's data folder. The override goes back to the temporary folder
        // right after loading, so a failing check below cannot leave later tests reading the
        // shipped data.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data/"));
        CMainFrame frame;
        UseFakeSites(frame);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.setWindowTitle(QStringLiteral("Corvane"));
        frame.SkinFrame().LoadStoredSkin(QStringLiteral("defskin"));
        SetProgramFolderOverride(m_program.path() + QLatin1Char('/'));
        QCOMPARE(frame.SkinFrame().Name(), QStringLiteral("defskin"));
        // The shipped skin has 5-pixel side and bottom borders under a 29-pixel caption.
        QCOMPARE(frame.contentsMargins(), QMargins(5, 29, 5, 5));
        // Both top corners are cut from the shape, while the middle of the top edge stays inside
        // it.
        QVERIFY(!frame.mask().contains(QPoint(0, 0)));
        QVERIFY(!frame.mask().contains(QPoint(799, 0)));
        QVERIFY(frame.mask().contains(QPoint(400, 0)));
        // Buttons 0 to 2 must each be 21 × 17 and lie wholly within the caption band and the
        // window's width.
        for (int i = 0; i < 3; ++i) {
            const QRect button = frame.SkinFrame().Button(i)->geometry();
            QCOMPARE(button.size(), QSize(21, 17));
            QVERIFY(button.top() >= 0 && button.bottom() < 29 && button.right() < 800);
        }
        const QImage shot = frame.grab().toImage();
        const QColor caption = shot.pixelColor(400, 15);
        // The caption colour counts as blue when its blue channel exceeds its red channel by more
        // than 60.
        QVERIFY2(caption.blue() > caption.red() + 60, qPrintable(caption.name()));
        // Setting CORVANE_SKIN_SHOT to a file path saves the grabbed frame there for a visual
        // check.
        if (qEnvironmentVariableIsSet("CORVANE_SKIN_SHOT")) {
            shot.save(qEnvironmentVariable("CORVANE_SKIN_SHOT"));
        }
    }

    void theDefaultSkinGivesWayToAHidingTaskbar()
    {
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data/"));
        // Makes the taskbar query answer true. Under that answer, loading defskin leaves no skin
        // loaded, shows no prompt, and keeps the desktop frame.
        SetTaskbarQuery([] { return true; });
        CRecordingPrompter prompter;
        CMainFrame frame;
        frame.SkinFrame().LoadStoredSkin(QStringLiteral("defskin"));
        // Both overrides are reset before the checks, so a failing check cannot leak them into
        // later tests.
        SetTaskbarQuery({});
        SetProgramFolderOverride(m_program.path() + QLatin1Char('/'));
        QCOMPARE(frame.SkinFrame().Name(), QString());
        QVERIFY(prompter.Asked().isEmpty());
        QVERIFY(!frame.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // The skin's colours reach the tabs, the status bar and every menu (the
    // application's style paints them); without a skin the defaults return.
    void aSkinColoursTabsStatusBarAndMenus()
    {
        const QString folder = m_program.path() + QStringLiteral("/skins/Colours");
        // This skin has only an ini file with colour keys and no bitmaps, yet LoadSkin still
        // succeeds with it.
        QVERIFY(CorvaneTest::WriteTestFile(
            folder + QStringLiteral("/skin.ini"),
            "[General]\r\nFrameRect=default\r\nStatusBarBackColor=10,200,30\r\n"
            "MenuBackColor=200,10,10\r\nMenuIconBackColor=10,10,200\r\n"
            "MenuSelBackColor=10,200,10\r\nTabSelTextColor=1,2,3\r\n"));
        // Menus are painted by CAppStyle, so the test reuses the installed style or installs one.
        CAppStyle* style = CAppStyle::Current() ? CAppStyle::Current() : CAppStyle::Install();
        CMainFrame frame;
        UseFakeSites(frame);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(frame.SkinFrame().LoadSkin(QStringLiteral("Colours")));
        QCOMPARE(style->MenuColours().back, QColor(200, 10, 10));
        QCOMPARE(frame.statusBar()->palette().color(QPalette::Window), QColor(10, 200, 30));
        // Without autoFillBackground, the status bar's Window colour would not be painted.
        QVERIFY(frame.statusBar()->autoFillBackground());

        QMenu menu;
        menu.addAction(QStringLiteral("First"));
        QAction* second = menu.addAction(QStringLiteral("Second"));
        // Polishing first makes the style's colours apply before the grab. Making Second the
        // active action paints it highlighted.
        menu.ensurePolished();
        menu.setActiveAction(second);
        const QImage shot = menu.grab().toImage();
        const QRect first = menu.actionGeometry(menu.actions().constFirst());
        const QRect chosen = menu.actionGeometry(second);
        // Four pixels in from the right of an ordinary row shows the menu background, three pixels
        // in from the left shows the icon column, and the same right-hand spot on the active row
        // shows the selection colour.
        QCOMPARE(shot.pixelColor(first.right() - 4, first.center().y()), QColor(200, 10, 10));
        QCOMPARE(shot.pixelColor(first.left() + 3, first.center().y()), QColor(10, 10, 200));
        QCOMPARE(shot.pixelColor(chosen.right() - 4, chosen.center().y()), QColor(10, 200, 10));

        // An empty name unloads the skin and still returns true; the menu colours and the status
        // bar fill go back to their defaults.
        QVERIFY(frame.SkinFrame().LoadSkin(QString()));
        QVERIFY(!style->MenuColours().IsSet());
        QVERIFY(!frame.statusBar()->autoFillBackground());
    }

    void theViewMenuHoldsTheSkinCommands()
    {
        CMainFrame frame;
        const auto* skins = frame.menuBar()->findChild<QMenu*>(QStringLiteral("skinsMenu"));
        QVERIFY(skins);
        QStringList texts;
        for (const QAction* action : skins->actions()) {
            texts << action->text();
        }
        // Both the order and the & mnemonics of the three actions are fixed.
        QCOMPARE(texts, (QStringList{"&Select Skins...", "&Disable Skin", "&Online Skin List"}));
    }
};

CORVANE_TEST_CLASS(SkinFrameTest)
#include "SkinFrameTest.moc"

/*
 * Exercises the address helpers and widgets against a throwaway folder: menu label cleanup and
 * menu-path lookup over a real QMenuBar, special-folder paths, shortcut-file reading, the links
 * folder, filter-string conversion, typed-address reading, and the open dialog and address bar.
 * init() creates a fresh QTemporaryDir and points both the data-folder override and the registry
 * instance folder inside it, so files and registry values written by one test land in a folder the
 * next test does not use. cleanup() clears both overrides. Data-driven tests pair a *_data() table
 * with a slot that fetches and compares one row at a time.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "address/AddressBar.h"
#include "address/FileDialogFilter.h"
#include "address/MenuPath.h"
#include "address/OpenDialog.h"
#include "favorites/InternetShortcut.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/SpecialFolder.h"
#include "view/UrlHistory.h"

class AddressPartsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // reset() deletes the previous QTemporaryDir, which removes its folder by default, before
        // the new one takes its place.
        m_root.reset(new QTemporaryDir);
        // Points the data folder and the registry store at subfolders of the temporary root;
        // favoritesFolder checks this by requiring the favorites path to start with the root.
        SetDataFolderOverride(m_root->path() + QStringLiteral("/data"));
        CRegistry::SetInstanceFolder(m_root->path() + QStringLiteral("/registry"));
    }
    void cleanup()
    {
        // Undone in the reverse order of init(); the next init() sets fresh paths anyway.
        CRegistry::SetInstanceFolder(QString());
        SetDataFolderOverride(QString());
    }

    // The rows show what NormalizeMenuLabel must produce: a single & is dropped, && becomes one &,
    // everything from the tab on is cut, and trailing dots and surrounding blanks go while dots
    // inside the text stay, so "&Open...\tCtrl+O" ends as "Open".
    void normalizeMenuLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("access key") << "&File"
                                    << "File";
        QTest::newRow("literal ampersand") << "Paste && &Go"
                                           << "Paste & Go";
        QTest::newRow("tab part") << "&Open...\tCtrl+O"
                                  << "Open";
        QTest::newRow("dots and blanks") << "  Options ...  "
                                         << "Options";
        QTest::newRow("dots inside kept") << "a...b"
                                          << "a...b";
        // A lone & at the end marks no key and is simply dropped; the empty row checks that
        // nothing is added.
        QTest::newRow("trailing ampersand") << "A&"
                                            << "A";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalizeMenuLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeMenuLabel(label), expected);
    }

    // The path splits at ':' only, and the two characters backslash and t become a real tab, so
    // "File:Open\\tCtrl+O" yields "File" and "Open<tab>Ctrl+O"; a string with no colon gives a
    // one-element list.
    void menuPathLabels()
    {
        QCOMPARE(MenuPathLabels(QStringLiteral("File:Open\\tCtrl+O")),
                 (QStringList{"File", "Open\tCtrl+O"}));
        QCOMPARE(MenuPathLabels(QStringLiteral("One")), QStringList{"One"});
    }

    // The real menus: ids from the actions' data, submenus descended,
    // separators skipped, and a post that runs only from the event loop.
    void qtMenuModel()
    {
        QMenuBar bar;
        QMenu* file = bar.addMenu(QStringLiteral("&File"));
        // A separator ahead of Open checks that separators are passed over when labels are
        // matched.
        file->addSeparator();
        QAction* open = file->addAction(QStringLiteral("&Open...\tCtrl+O"));
        // ResolveMenuPath returns the integer kept in the action's data; the value is only a
        // marker to compare against.
        open->setData(57601);
        QMenu* recent = file->addMenu(QStringLiteral("Recent"));
        recent->addAction(QStringLiteral("First"))->setData(40001);
        QMenu* tools = bar.addMenu(QStringLiteral("&Optionen"));
        // The visible title differs from the "sourceText" property, and the menu's only action
        // gets no data value.
        tools->menuAction()->setProperty("sourceText", QStringLiteral("&Tools"));
        tools->addAction(QStringLiteral("Nothing"));

        // The model wraps the live menu bar, so lookups walk the real actions and submenus.
        const CQtMenuModel model(&bar);
        QCOMPARE(ResolveMenuPath(model, MenuPathLabels(QStringLiteral("File:Open"))), 57601);
        QCOMPARE(ResolveMenuPath(model, MenuPathLabels(QStringLiteral("File:Recent:First"))),
                 40001);
        // A path ending on a submenu, an action without data and an unknown top menu all give 0,
        // the result for no command.
        QCOMPARE(ResolveMenuPath(model, MenuPathLabels(QStringLiteral("File:Recent"))), 0);
        QCOMPARE(ResolveMenuPath(model, MenuPathLabels(QStringLiteral("Tools:Nothing"))), 0);
        QCOMPARE(ResolveMenuPath(model, MenuPathLabels(QStringLiteral("Edit:Open"))), 0);

        // PostActionTrigger must not fire at once: the count is still 0 right after the call and
        // reaches 1 only when QTRY_COMPARE spins the event loop.
        QSignalSpy triggered(open, &QAction::triggered);
        PostActionTrigger(open);
        QCOMPARE(triggered.count(), 0);
        QTRY_COMPARE(triggered.count(), 1);
        // A null action must be accepted without a crash.
        PostActionTrigger(nullptr);
    }

    // Expected Linux paths per code: fixed system folders, home-relative ones, and ones built from
    // XDG_CONFIG_HOME and XDG_DATA_HOME as read at test time. Each non-empty path ends in '/'.
    void specialFolderPath_data()
    {
        QTest::addColumn<int>("csidl");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("drives") << 17 << "/";
        QTest::newRow("windows") << 36 << "/";
        QTest::newRow("system") << 37 << "/usr/lib/";
        QTest::newRow("program files") << 38 << "/usr/";
        QTest::newRow("profile") << 40 << home + "/";
        QTest::newRow("all users' startup") << 24 << "/etc/xdg/autostart/";
        QTest::newRow("all users' start menu") << 22 << "/usr/share/applications/";
        QTest::newRow("startup") << 7 << qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/";
        QTest::newRow("start menu")
            << 11 << qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
        QTest::newRow("recycle bin")
            << 10 << qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/";
        QTest::newRow("desktop") << 0 << home + "/Desktop/";
        // Every code in this list, including the out-of-range 99 and -1, must map to an empty
        // string, not to some fallback folder.
        for (int none : {3, 4, 8, 18, 32, 33, 34, 1, 99, -1}) {
            QTest::newRow(qPrintable(QStringLiteral("no folder %1").arg(none)))
                << none << QString();
        }
    }
    void specialFolderPath()
    {
        QFETCH(int, csidl);
        QFETCH(QString, expected);
        QCOMPARE(SpecialFolderPath(csidl), expected);
    }

    void favoritesFolder()
    {
        // Code 6 has no row above; it must equal the favorites folder, which lies under the
        // temporary data folder set in init().
        QCOMPARE(SpecialFolderPath(6), GetFavoritesFolder());
        QVERIFY(SpecialFolderPath(6).startsWith(m_root->path()));
    }

    // Rows cover CR LF endings, a URL key in an earlier section that must be ignored, a lower-case
    // section and key with blanks around '=', a section without URL, and non-text bytes; the last
    // two give an empty string.
    void readShortcutUrl_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("url");
        QTest::newRow("CR LF") << QByteArray("[InternetShortcut]\r\nURL=http://e.example/\r\n")
                               << "http://e.example/";
        QTest::newRow("other section first")
            << QByteArray("[Other]\nURL=http://wrong/\n[internetshortcut]\nurl = http://x/\n")
            << "http://x/";
        QTest::newRow("no value") << QByteArray("[InternetShortcut]\nIconIndex=1\n") << "";
        // The length 4 is passed so the embedded zero byte stays part of the content instead of
        // ending the string.
        QTest::newRow("binary") << QByteArray("\xff\x00\x01[", 4) << "";
    }
    void readShortcutUrl()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, url);
        const QString path = m_root->path() + QStringLiteral("/s.url");
        QVERIFY(CorvaneTest::WriteTestFile(path, content));
        QCOMPARE(ReadShortcutUrl(path), url);
        // A file that does not exist gives an empty string, not an error.
        QCOMPARE(ReadShortcutUrl(m_root->path() + QStringLiteral("/missing.url")), QString());
    }

    // The links folder is the favorites folder plus the LinksFolderName value under the ToolBar
    // key, or "Links/" when that value is absent. A 40-character name comes back cut to 32
    // characters, and a name with ".." steps is replaced by the default.
    void linksFolder()
    {
        QCOMPARE(GetLinksFolder(), GetFavoritesFolder() + QStringLiteral("Links/"));
        const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\ToolBar");
        QVERIFY(CRegistry::Instance().SetString(RegHive::CurrentUser, key,
                                                QStringLiteral("LinksFolderName"),
                                                QString(40, QLatin1Char('L'))));
        QCOMPARE(GetLinksFolder(), GetFavoritesFolder() + QString(32, QLatin1Char('L')) + "/");
        QVERIFY(CRegistry::Instance().SetString(RegHive::CurrentUser, key,
                                                QStringLiteral("LinksFolderName"),
                                                QStringLiteral("a/../../b")));
        QCOMPARE(GetLinksFolder(), GetFavoritesFolder() + QStringLiteral("Links/"));
    }

    // Windows filters are pairs of description and patterns separated by '|' and ended by "||"; Qt
    // wants "Description (patterns)" entries joined by ";;". Patterns split at ';' are joined by
    // spaces, "*.*" becomes "*", a string without closing bars still converts, and a description
    // with no pattern after it is dropped.
    void fileDialogFilter_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("qt");
        QTest::newRow("open dialog")
            << "HTML Files|*.htm;*.html|Text Files|*.txt|GIF Files|*.gif|JPEG "
               "Files|*.jpg;*.jpeg|AU Files|*.au|AIFF Files|*.aif;*.aiff|XBM Files|*.xbm|All "
               "Files|*.*||"
            << "HTML Files (*.htm *.html);;Text Files (*.txt);;GIF Files (*.gif);;JPEG Files "
               "(*.jpg *.jpeg);;AU Files (*.au);;AIFF Files (*.aif *.aiff);;XBM Files "
               "(*.xbm);;All Files (*)";
        QTest::newRow("no closing bars") << "Groups|*.sgp"
                                         << "Groups (*.sgp)";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("odd part dropped") << "A|*.a|B"
                                          << "A (*.a)";
    }
    void fileDialogFilter()
    {
        QFETCH(QString, windows);
        QFETCH(QString, qt);
        QCOMPARE(QtFileDialogFilter(windows), qt);
    }

    // ReadTypedUrls reads url1, url2 and so on and stops at the first gap: url4 is never reached
    // because url3 is absent. The value named "URL2" is still found despite its case, and its
    // 5000-character value comes back whole.
    void typedUrls()
    {
        const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedUrls");
        CRegistry& registry = CRegistry::Instance();
        QVERIFY(registry.SetString(RegHive::CurrentUser, key, QStringLiteral("url1"),
                                   QStringLiteral("http://one.example/")));
        QVERIFY(registry.SetString(RegHive::CurrentUser, key, QStringLiteral("URL2"),
                                   QString(5000, QLatin1Char('x'))));
        QVERIFY(registry.SetString(RegHive::CurrentUser, key, QStringLiteral("url4"),
                                   QStringLiteral("after the gap")));
        const QStringList urls = COpenDialog::ReadTypedUrls(registry);
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls.at(0), QStringLiteral("http://one.example/"));
        QCOMPARE(urls.at(1).size(), 5000);
    }

    void openDialog()
    {
        // One typed address fills the combo box; the history entry is not listed there but is
        // offered by the completer below.
        CRegistry::Instance().SetString(
            RegHive::CurrentUser,
            QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedUrls"),
            QStringLiteral("url1"), QStringLiteral("http://typed.example/"));
        CUrlHistory history(m_root->path() + QStringLiteral("/history.db"));
        QVERIFY(history.AddUrl(QStringLiteral("http://visited.example/page")));

        COpenDialog dialog(nullptr, &history);
        // Children are looked up by numeric object names; the test only compares these strings.
        QCOMPARE(dialog.objectName(), QStringLiteral("173"));
        auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("1155"));
        QVERIFY(prompt);
        // The prompt's $ProductName placeholder must be replaced by the product name.
        QVERIFY(prompt->text().contains(QLatin1String("Corvane")));
        QVERIFY(!prompt->text().contains(QLatin1String("$ProductName")));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("1081")));
        QComboBox* box = dialog.findChild<QComboBox*>(QStringLiteral("1082"));
        QVERIFY(box);
        // Only registry entries fill the list, and the edit text starts empty.
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("http://typed.example/"));
        QCOMPARE(dialog.Text(), QString());

        // Completion by prefix, as in the address box: typed addresses first,
        // also past "scheme://"; a word inside an address finds nothing.
        QCompleter* completer = dialog.Completer();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        box->lineEdit()->setFocus();
        // Clears the edit, types the text key by key so the completer reacts as it would to a
        // user, then returns every row the completion model now holds.
        const auto offered = [&](const QString& typed) {
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), typed);
            QStringList rows;
            for (int i = 0; i < completer->completionModel()->rowCount(); ++i) {
                rows.append(completer->completionModel()->index(i, 0).data().toString());
            }
            return rows;
        };
        // Upper-case "VIS" still finds the visited page, so matching ignores case.
        QCOMPARE(offered(QStringLiteral("VIS")),
                 QStringList{QStringLiteral("http://visited.example/page")});
        QCOMPARE(offered(QStringLiteral("http://")),
                 (QStringList{QStringLiteral("http://typed.example/"),
                              QStringLiteral("http://visited.example/page")}));
        QCOMPARE(offered(QStringLiteral("example")), QStringList());
        // With no matches after "example" the popup must close; QTRY waits for that.
        QTRY_VERIFY(!completer->popup()->isVisible());

        // Tab in the completion list takes the highlighted entry.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("visit"));
        QTRY_VERIFY(completer->popup()->isVisible());
        QTest::keyClick(completer->popup(), Qt::Key_Tab);
        // Text() holds the full history address rather than the typed "visit".
        QCOMPARE(dialog.Text(), QStringLiteral("http://visited.example/page"));
        QVERIFY(!completer->popup()->isVisible());
    }

    void addressBarReturn()
    {
        CAddressBar bar;
        QCOMPARE(bar.objectName(), QStringLiteral("59429"));
        QSignalSpy spy(&bar, &CAddressBar::ReturnPressed);
        // SetText leaves the cursor at the end: 7 is the length of "  news " with both blanks.
        bar.SetText(QStringLiteral("  news "));
        QCOMPARE(bar.Box()->lineEdit()->cursorPosition(), 7);
        QTest::keyClick(bar.Box()->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(spy.count(), 1);
        // ReturnPressed carries the text unchanged, blanks kept, together with the modifiers held,
        // here Control.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("  news "));
        QCOMPARE(spy.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
        // Return does not put the text into the list.
        QCOMPARE(bar.Box()->count(), 0);
        // The keypad Enter key emits the same signal as Return.
        QTest::keyClick(bar.Box()->lineEdit(), Qt::Key_Enter);
        QCOMPARE(spy.count(), 2);
    }

private:
    // Owns the temporary root; replaced in each init() so every test starts from empty folders.
    std::unique_ptr<QTemporaryDir> m_root;
};

CORVANE_TEST_CLASS(AddressPartsTest)
#include "AddressPartsTest.moc"

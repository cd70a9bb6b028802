// The Proxies menu of the main frame and the proxy organizer: items and
// commands for the first 64 proxies only, check marks from the stored
// server, a menu path reaching a proxy; the organizer's New, Delete, rename
// and write-back.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "TestProfile.h"
#include "address/MenuPath.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "platform/InternetSettings.h"
#include "platform/Registry.h"
#include "proxy/ProxyList.h"
#include "proxy/ProxyOrganizer.h"

namespace {

// Sets only the name, address and port; every other field keeps its default.
CProxy Proxy(const QString& name, const QString& address, const QString& port)
{
    CProxy proxy;
    proxy.name = name;
    proxy.address = address;
    proxy.port = port;
    return proxy;
}

// The registry key that StoreServer writes and the menu reads.
const QString kKey = QString::fromLatin1(kInternetSettingsKey);

// Writes ProxyServer and ProxyEnable for the current user straight into the registry, so the tests
// can check how the menu reacts to stored values.
void StoreServer(const QString& server, quint32 enable)
{
    CRegistry::Instance().SetString(RegHive::CurrentUser, kKey, QStringLiteral("ProxyServer"),
                                    server);
    CRegistry::Instance().SetDword(RegHive::CurrentUser, kKey, QStringLiteral("ProxyEnable"),
                                   enable);
}

// Collects the item texts in row order.
QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

}  // namespace

class ProxyMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // m_dir lives as long as the test object, so the profile it points at outlasts every slot.
    void initTestCase() { UseTestProfile(m_dir.path()); }
    // TheProxyList is shared by every slot and by the frame, so it is emptied after each slot.
    void cleanup() { TheProxyList().clear(); }

    void menuOfSeventyProxies()
    {
        for (int i = 1; i <= 70; ++i) {
            TheProxyList().append(Proxy(QStringLiteral("P%1").arg(i),
                                        QStringLiteral("host%1").arg(i),
                                        QStringLiteral("%1").arg(8000 + i)));
        }
        // An ampersand in a name would otherwise mark a mnemonic, so the menu text doubles it.
        TheProxyList()[0] =
            Proxy(QStringLiteral("A&B"), QStringLiteral("host"), QStringLiteral("80"));
        CMainFrame frame;
        UseFakeSites(frame);
        QMenu* tools = frame.menuBar()->findChild<QMenu*>(QStringLiteral("ToolsMenu"));
        QVERIFY(tools);
        QMenu* menu = tools->findChild<QMenu*>(QStringLiteral("ProxiesMenu"));
        QVERIFY(menu);
        const QList<QAction*> items = menu->actions();
        // The menu holds Organize, Disable and a separator, then one item for each of the 70
        // proxies.
        QCOMPARE(items.size(), 3 + 70);
        QCOMPARE(items[0]->data().toInt(), int(Cmd::ID_ORGANIZE_PROXIES));
        QCOMPARE(items[1]->data().toInt(), int(Cmd::ID_DISABLE_PROXY));
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[3]->text(), QStringLiteral("A&&B"));
        frame.Commands().UpdateCommands();
        for (int i = 0; i < 70; ++i) {
            QAction* item = items[3 + i];
            // Only the first 64 proxies get command ids, counted from ID_FIRST_PROXY. Later items
            // carry no data, stay disabled and show their names unchanged.
            if (i < 64) {
                QCOMPARE(item->data().toInt(), Cmd::ID_FIRST_PROXY + i);
                QVERIFY(item->isEnabled());
            } else {
                QVERIFY2(!item->data().isValid(), qPrintable(item->text()));
                QVERIFY(!item->isEnabled());
                QCOMPARE(item->text(), QStringLiteral("P%1").arg(i + 1));
            }
        }
        // The command range ends at ID_LAST_PROXY, so no command exists past the 64th proxy.
        QVERIFY(!frame.Commands().Contains(Cmd::ID_LAST_PROXY + 1));

        // The check mark follows the stored server, whatever ProxyEnable says.
        for (quint32 enable : {0u, 1u}) {
            // The stored HOST:0080 checks the first proxy, host:80, so the match ignores case and
            // leading zeros in the port. Disable is checked only while ProxyEnable is 0.
            StoreServer(QStringLiteral("http=HOST:0080"), enable);
            frame.Commands().UpdateCommands();
            QVERIFY(items[3]->isChecked());
            QVERIFY(!items[4]->isChecked());
            QCOMPARE(items[1]->isChecked(), enable == 0);
        }

        // A menu path names the proxy by its label and applies it.
        const CQtMenuModel model(frame.menuBar());
        // The path is resolved through the menu labels to the second proxy's command.
        QCOMPARE(ResolveMenuPath(model, MenuPathLabels(QStringLiteral("Tools:Proxies:P2"))),
                 Cmd::ID_FIRST_PROXY + 1);
        QVERIFY(frame.Commands().Execute(Cmd::ID_FIRST_PROXY + 1));
        // Applying a proxy stores enable 1 and an http-only server built from that proxy's address
        // and port.
        QCOMPARE(CInternetSettings().Read(),
                 (CProxySettings{1, QStringLiteral("http=host2:8002"), QString()}));
        frame.Commands().UpdateCommands();
        QVERIFY(items[4]->isChecked());
        QVERIFY(!items[3]->isChecked());

        // Fewer proxies after the organizer: the items from position 3 on are rebuilt.
        TheProxyList().resize(2);
        QVERIFY(!frame.Commands().Execute(Cmd::ID_FIRST_PROXY + 2));
    }

    void organizerNewDeleteRename()
    {
        // With an empty stored server, the title shows Undefined:0.
        StoreServer(QString(), 0);
        CRecordingPrompter prompter;
        QList<CProxy> proxies;
        // The organizer edits the given list in place, so the checks read proxies to see what it
        // wrote back.
        CProxyOrganizer organizer(proxies);
        // The child widgets are looked up by their numeric object names.
        auto* list = organizer.findChild<QListWidget*>(QStringLiteral("1080"));
        auto* name = organizer.findChild<QLineEdit*>(QStringLiteral("1083"));
        auto* address = organizer.findChild<QLineEdit*>(QStringLiteral("1084"));
        auto* bypass = organizer.findChild<QPlainTextEdit*>(QStringLiteral("1090"));
        auto* remove = organizer.findChild<QPushButton*>(QStringLiteral("1082"));
        QVERIFY(list && name && address && bypass && remove);
        QVERIFY(!name->isEnabled());
        QVERIFY(!remove->isEnabled());
        QCOMPARE(organizer.windowTitle(),
                 QStringLiteral("Proxy Organizer (Current Proxy:  Undefined:0)"));

        // Each NewProxy appends an entry with the proposed name and shows it, so four calls give
        // Proxy0 to Proxy3, with index 3 shown.
        for (int i = 0; i < 4; ++i) {
            organizer.NewProxy();
        }
        QCOMPARE(ListTexts(list), (QStringList{"Proxy0", "Proxy1", "Proxy2", "Proxy3"}));
        QVERIFY(name->isEnabled());
        QCOMPARE(organizer.ShownIndex(), 3);

        // Typed text loses ":"; the renamed entry moves and stays selected.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("A:1"));
        QCOMPARE(name->text(), QStringLiteral("A1"));
        QTest::keyClicks(address, QStringLiteral("10.0.0.9"));
        bypass->setPlainText(QStringLiteral("a.com\n\nb:org"));
        // The list is sorted, so after the write-back A1 moves to the top. Proxy1, index 1 in
        // proxies, ends up at row 2 and stays selected.
        list->setCurrentRow(1);  // Proxy1: writes Proxy3 back first
        QCOMPARE(proxies[3].name, QStringLiteral("A1"));
        QCOMPARE(proxies[3].address, QStringLiteral("10.0.0.9"));
        QCOMPARE(proxies[3].bypassEntries, QStringLiteral("a.com;borg"));
        QCOMPARE(ListTexts(list), (QStringList{"A1", "Proxy0", "Proxy1", "Proxy2"}));
        QCOMPARE(organizer.ShownIndex(), 1);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Proxy1"));

        // Delete takes the selected one at once; the same row is selected next.
        list->setCurrentRow(2);
        QCOMPARE(organizer.ShownIndex(), 1);
        organizer.DeleteProxy();
        QCOMPARE(proxies.size(), 3);
        QCOMPARE(ListTexts(list), (QStringList{"A1", "Proxy0", "Proxy2"}));
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(proxies[organizer.ShownIndex()].name, QStringLiteral("Proxy2"));
        // The last one removed: the previous row.
        organizer.DeleteProxy();
        // Deleting Proxy2 from the last row moves the selection to row 1, Proxy0.
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(proxies[organizer.ShownIndex()].name, QStringLiteral("Proxy0"));

        // A change written back on OK; the renamed shown entry keeps the selection.
        address->clear();
        QTest::keyClicks(address, QStringLiteral("h"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Zed"));
        // OK writes the shown entry back, so the typed address and name reach proxies, and the
        // list re-sorts with Zed after A1.
        organizer.accept();
        QCOMPARE(proxies[organizer.ShownIndex()].address, QStringLiteral("h"));
        QCOMPARE(ListTexts(list), (QStringList{"A1", "Zed"}));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Zed"));
        // Two more deletes empty the list and disable the editing fields, and no prompt was raised
        // in the whole run.
        organizer.DeleteProxy();
        organizer.DeleteProxy();
        QVERIFY(proxies.isEmpty());
        QVERIFY(!name->isEnabled());
        QVERIFY(prompter.Asked().isEmpty());
    }

    void setAsCurrentRefreshesTheTitle()
    {
        QList<CProxy> proxies{
            Proxy(QStringLiteral("P"), QStringLiteral("10.1.1.1"), QStringLiteral("3128"))};
        CProxyOrganizer organizer(proxies);
        // SetAsCurrent stores the shown proxy as an http-only server and rebuilds the title from
        // it.
        organizer.SetAsCurrent();
        QCOMPARE(organizer.windowTitle(),
                 QStringLiteral("Proxy Organizer (Current Proxy:  10.1.1.1:3128)"));
        QCOMPARE(CInternetSettings().Read().server, QStringLiteral("http=10.1.1.1:3128"));
    }

private:
    QTemporaryDir m_dir;
};

CORVANE_TEST_CLASS(ProxyMenuTest)
#include "ProxyMenuTest.moc"

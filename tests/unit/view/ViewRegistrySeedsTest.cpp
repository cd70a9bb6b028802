/*
 * Checks that the view's registry seeds, added before a registry is opened on an empty temporary
 * folder, show up as a new user's values. The machine hive gets two value names under the
 * about-URLs key. The user hive gets "yes" for four display and script switches and a blank start
 * page.
 */
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "platform/Registry.h"
#include "view/ViewRegistrySeeds.h"

class ViewRegistrySeedsTest : public QObject
{
    Q_OBJECT
private slots:
    void newUserStartsWithTheViewValues()
    {
        QTemporaryDir dir;
        AddViewRegistrySeeds();
        AddViewRegistrySeeds();  // adding twice changes nothing
        CRegistry registry(dir.path());
        const QString about = QLatin1String(kAboutUrlsKey);
        QCOMPARE(registry.ValueNames(RegHive::LocalMachine, about),
                 (QStringList{QStringLiteral("blank"), QStringLiteral("srcdoc")}));
        // The key and the value name are looked up upper-cased, so this passes only if registry
        // lookups ignore case.
        QCOMPARE(
            registry.GetString(RegHive::LocalMachine, about.toUpper(), QStringLiteral("BLANK")),
            QStringLiteral("about:blank"));
        const QString main = QLatin1String(kInternetExplorerMainKey);
        for (const char* name : {"Display Inline Images", "Display Inline Videos",
                                 "Play_Background_Sounds", "Disable Script Debugger"}) {
            QCOMPARE(registry.GetString(RegHive::CurrentUser, main, QString::fromLatin1(name)),
                     QStringLiteral("yes"));
        }
        QCOMPARE(registry.GetString(RegHive::CurrentUser, main, QStringLiteral("Start Page")),
                 QStringLiteral("about:blank"));
        // Resets the seeds held by CRegistry once the checks are done, so the two calls above do
        // not carry into later tests.
        CRegistry::ResetSeeds();
    }
};

CORVANE_TEST_CLASS(ViewRegistrySeedsTest)
#include "ViewRegistrySeedsTest.moc"

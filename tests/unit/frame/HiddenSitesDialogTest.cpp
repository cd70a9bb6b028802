/*
 * Tests CHiddenSitesDialog, which lists hidden sites as title and address rows and works through
 * buttons found by object name: "5" shows, "4" white-lists, "3" opens help, "1" closes. The show
 * callback and the optional white-list callback each receive the chosen CHiddenSite. Showing takes
 * the row out and moves the selection, while RemoveSite drops the row of a site that closed
 * elsewhere. The views are distinct addresses from CViews, compared only as pointers.
 */
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/SiteOpener.h"
#include "frame/HiddenSitesDialog.h"
#include "platform/Folders.h"

namespace {

// views[i] is the address of storage[i], so indexes 0 to 15 give distinct pointers inside the
// buffer. The tests only compare them, and views[7] is one that no listed site holds.
struct CViews
{
    alignas(16) char storage[16] = {};
    CCorvaneView* operator[](int i) { return reinterpret_cast<CCorvaneView*>(&storage[i]); }
};

QList<CHiddenSite> ThreeSites(CViews& views)
{
    // The first title contains "&"; Titles reads it back unescaped as "Alpha & Co".
    return {{views[0], QStringLiteral("Alpha & Co"), QStringLiteral("http://a/")},
            {views[1], QStringLiteral("Beta"), QStringLiteral("http://b/")},
            {views[2], QStringLiteral("Gamma"), QStringLiteral("http://c/")}};
}

QPushButton* Button(QDialog& dialog, const char* id)
{
    // Looks up by object name and returns null if no button has it; the first test checks that
    // buttons "5", "4", "3" and "1" exist.
    return dialog.findChild<QPushButton*>(QLatin1String(id));
}

QStringList Titles(const CHiddenSitesDialog& dialog)
{
    QStringList titles;
    for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) {
        titles.append(dialog.List()->topLevelItem(i)->text(0));
    }
    return titles;
}

class CRecordingSiteOpener : public ISiteOpener
{
public:
    // Records each URL, so the help test can read what the dialog asked to open.
    void OpenSiteUrl(const QString& url) override { opened.append(url); }
    QStringList opened;
};

}  // namespace

class HiddenSitesDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void listsTheSitesWithTheFirstSelected()
    {
        CViews views;
        CHiddenSitesDialog dialog(ThreeSites(views), [](const CHiddenSite&) {});
        QTreeWidget* list = dialog.List();
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Title"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Address"));
        QCOMPARE(list->columnWidth(0), 200);
        QCOMPARE(list->columnWidth(1), 300);
        QCOMPARE(Titles(dialog), (QStringList{QStringLiteral("Alpha & Co"), QStringLiteral("Beta"),
                                              QStringLiteral("Gamma")}));
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("http://c/"));
        // The first row is selected as soon as the dialog is built.
        QCOMPARE(dialog.SelectedRow(), 0);
        for (const char* id : {"5", "4", "3", "1"}) {
            QVERIFY2(Button(dialog, id), id);
        }
    }

    void emptyListSelectsNothing()
    {
        CRecordingPrompter prompter;
        int shown = 0;
        // With no sites, nothing is selected, so Show asks for a selection and never calls the
        // callback.
        CHiddenSitesDialog dialog({}, [&](const CHiddenSite&) { ++shown; });
        QCOMPARE(dialog.SelectedRow(), -1);
        prompter.Script(PromptResult::Ok);
        Button(dialog, "5")->click();
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Please select a site!")});
        QCOMPARE(shown, 0);
    }

    // Showing removes the row and selects the row now at its place, or the
    // last row.
    void showRemovesTheRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        // Worked example: removing row 2 of three leaves rows 0 and 1, so the selection falls back
        // to the new last row, 1. Removing row 0 or 1 leaves a row at that index, which is
        // selected.
        QTest::newRow("first") << 0 << QStringList{"Beta", "Gamma"} << 0;
        QTest::newRow("middle") << 1 << QStringList{"Alpha & Co", "Gamma"} << 1;
        QTest::newRow("last") << 2 << QStringList{"Alpha & Co", "Beta"} << 1;
    }

    void showRemovesTheRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        CViews views;
        QList<CCorvaneView*> shown;
        CHiddenSitesDialog dialog(ThreeSites(views),
                                  [&](const CHiddenSite& site) { shown.append(site.view); });
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(row));
        Button(dialog, "5")->click();
        QCOMPARE(shown, QList<CCorvaneView*>{views[row]});
        QCOMPARE(Titles(dialog), left);
        QCOMPARE(dialog.SelectedRow(), selectedAfter);
        QCOMPARE(dialog.Sites().size(), 2);
        // The selected site is the original one just after the removed row. Traced: row 0 removed
        // with 0 selected gives views[1], and row 2 removed with 1 selected (1 < 2) gives
        // views[1].
        QCOMPARE(dialog.Sites().at(selectedAfter).view,
                 views[selectedAfter >= row ? selectedAfter + 1 : selectedAfter]);
    }

    void showingEverySiteEmptiesTheList()
    {
        CViews views;
        QList<CCorvaneView*> shown;
        CHiddenSitesDialog dialog(ThreeSites(views),
                                  [&](const CHiddenSite& site) { shown.append(site.view); });
        // After each show the selection stays at row 0, so the three clicks show views 0, 1 and 2
        // in order and end with nothing selected.
        for (int i = 0; i < 3; ++i) {
            Button(dialog, "5")->click();
        }
        QCOMPARE(shown, (QList<CCorvaneView*>{views[0], views[1], views[2]}));
        QCOMPARE(dialog.List()->topLevelItemCount(), 0);
        QCOMPARE(dialog.SelectedRow(), -1);
    }

    void doubleClickShows()
    {
        CViews views;
        QList<CCorvaneView*> shown;
        CHiddenSitesDialog dialog(ThreeSites(views),
                                  [&](const CHiddenSite& site) { shown.append(site.view); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget* list = dialog.List();
        const QRect rect = list->visualItemRect(list->topLevelItem(1));
        QVERIFY(rect.isValid());
        // A single click only selects row 1; the double click at the same point then shows it and
        // takes its row out.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(dialog.SelectedRow(), 1);
        QVERIFY(shown.isEmpty());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(shown, QList<CCorvaneView*>{views[1]});
        QCOMPARE(Titles(dialog), (QStringList{"Alpha & Co", "Gamma"}));
    }

    void noSelectionAsksForOne_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("show") << QByteArray("5");
        QTest::newRow("white list") << QByteArray("4");
    }

    void noSelectionAsksForOne()
    {
        QFETCH(QByteArray, button);
        CRecordingPrompter prompter;
        CViews views;
        int shown = 0;
        int whiteListed = 0;
        CHiddenSitesDialog dialog(
            ThreeSites(views), [&](const CHiddenSite&) { ++shown; },
            [&](const CHiddenSite&) { ++whiteListed; });
        dialog.List()->clearSelection();
        QCOMPARE(dialog.SelectedRow(), -1);
        prompter.Script(PromptResult::Ok);
        Button(dialog, button.constData())->click();
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Please select a site!")});
        QCOMPARE(shown, 0);
        QCOMPARE(whiteListed, 0);
        QCOMPARE(dialog.List()->topLevelItemCount(), 3);
    }

    void whiteListButtonNeedsTheFilter()
    {
        CViews views;
        CHiddenSitesDialog without(ThreeSites(views), [](const CHiddenSite&) {});
        // With no white-list callback, button "4" is disabled.
        QVERIFY(!Button(without, "4")->isEnabled());

        QStringList calls;
        CHiddenSitesDialog with(
            ThreeSites(views),
            [&](const CHiddenSite& site) { calls.append(QStringLiteral("show ") + site.address); },
            [&](const CHiddenSite& site) {
                calls.append(QStringLiteral("white list ") + site.address);
            });
        QPushButton* whiteList = Button(with, "4");
        QVERIFY(whiteList->isEnabled());
        with.List()->setCurrentItem(with.List()->topLevelItem(1));
        whiteList->click();
        // White-listing calls the white-list callback and then the show callback for the same
        // site, and its row goes like any shown row.
        QCOMPARE(calls, (QStringList{QStringLiteral("white list http://b/"),
                                     QStringLiteral("show http://b/")}));
        QCOMPARE(Titles(with), (QStringList{"Alpha & Co", "Gamma"}));
    }

    // A site that closes while the dialog is open loses its row; a show that
    // makes the frame report the shown site again takes no other row.
    void closedSitesLeaveTheList()
    {
        CViews views;
        CHiddenSitesDialog* dialogPointer = nullptr;
        // The show callback calls RemoveSite on the dialog itself, as a frame does when it reports
        // the site. dialogPointer is filled in once the dialog exists.
        CHiddenSitesDialog dialog(ThreeSites(views), [&](const CHiddenSite& site) {
            dialogPointer->RemoveSite(site.view);
        });
        dialogPointer = &dialog;
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(2));
        // Gamma was selected at row 2. With Alpha gone, the selection follows Gamma to row 1.
        dialog.RemoveSite(views[0]);
        QCOMPARE(Titles(dialog), (QStringList{"Beta", "Gamma"}));
        QCOMPARE(dialog.SelectedRow(), 1);
        // A view that has no row leaves the list as it is.
        dialog.RemoveSite(views[7]);
        QCOMPARE(dialog.List()->topLevelItemCount(), 2);

        Button(dialog, "5")->click();
        // The callback has already removed Gamma. The dialog's own removal after the show must not
        // take Beta as well.
        QCOMPARE(Titles(dialog), QStringList{"Beta"});
    }

    void helpOpensItsTopic()
    {
        // The help topic is looked up under this program folder. The recording opener gets its URL
        // instead of a site, and the test undoes both settings at its end.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data"));
        CRecordingSiteOpener opener;
        ISiteOpener::Register(&opener);
        CRecordingPrompter prompter;
        CViews views;
        CHiddenSitesDialog dialog(ThreeSites(views), [](const CHiddenSite&) {});
        Button(dialog, "3")->click();
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(QUrl(opener.opened.first())
                    .toLocalFile()
                    .endsWith(QStringLiteral("/help/hiddensites.htm")));
        QVERIFY(prompter.Asked().isEmpty());
        QCOMPARE(dialog.List()->topLevelItemCount(), 3);
        ISiteOpener::Register(nullptr);
        SetProgramFolderOverride(QString());
    }

    void closeButtonCloses()
    {
        CViews views;
        int shown = 0;
        CHiddenSitesDialog dialog(ThreeSites(views), [&](const CHiddenSite&) { ++shown; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Button(dialog, "1")->click();
        QVERIFY(!dialog.isVisible());
        // The close button hides the dialog with an Accepted result and shows no site.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(shown, 0);
    }
};

CORVANE_TEST_CLASS(HiddenSitesDialogTest)
#include "HiddenSitesDialogTest.moc"

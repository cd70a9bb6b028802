/*
 * Checks CSiteTabModel, which keeps an ordered list of tabs for site views and tracks which one is
 * selected. No views are created: CViews hands out distinct addresses inside a small buffer, and
 * Fill appends them as T0, T1 and so on with one selected. Order reads the tab order back through
 * ViewOfTab. Each test builds a fresh model, spies on its signals, and checks where new tabs go,
 * the refusal of duplicates and null, the selection after adds, removals and moves, lookups, and
 * the wrapping next and previous site.
 */
#include <QSignalSpy>
#include <QTest>

#include "CorvaneTest.h"
#include "frame/logic/NewSiteDisplay.h"
#include "frame/logic/SiteTabModel.h"

namespace {

// Views are opaque to the model: distinct addresses stand in for them.
struct CViews
{
    // Sixteen bytes give each index from 0 to 15 its own address; the tests use indices up to 11,
    // and the same index always yields the same pointer.
    alignas(16) char storage[16] = {};
    CCorvaneView* operator[](int i) { return reinterpret_cast<CCorvaneView*>(&storage[i]); }
};

// T0..T(count-1) in order, with tab `selected` selected.
void Fill(CSiteTabModel& model, CViews& views, int count, int selected)
{
    // Added with near placement off, so each tab is appended and tab i holds views[i]. A failing
    // check returns from Fill only, though QTest still marks the test as failed.
    for (int i = 0; i < count; ++i) {
        QVERIFY(model.AddSiteTab(views[i], i == selected, false));
    }
    QCOMPARE(model.SelectedIndex(), selected);
}

QList<CCorvaneView*> Order(const CSiteTabModel& model)
{
    QList<CCorvaneView*> order;
    for (int i = 0; i < model.Count(); ++i) {
        order.append(model.ViewOfTab(i));
    }
    return order;
}

}  // namespace

class SiteTabModelTest : public QObject
{
    Q_OBJECT
private slots:
    // "NewTabNear" on, five tabs, the third selected.
    void placement_data()
    {
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<bool>("activate");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        // A duplicated site counts as opened by a page (the frame's tests
        // place one).
        QTest::newRow("link opened by a page, behind") << true << false << 3 << 2;
        QTest::newRow("link opened by a page, front") << true << true << 3 << 3;
        QTest::newRow("typed address") << false << true << 5 << 5;
        QTest::newRow("typed address, behind") << false << false << 5 << 2;
    }

    void placement()
    {
        QFETCH(bool, fromPage);
        QFETCH(bool, activate);
        QFETCH(int, index);
        QFETCH(int, selected);
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 5, 2);
        QSignalSpy added(&model, &CSiteTabModel::tabAdded);

        // tabAdded fires once and carries the index where the tab ended up.
        QVERIFY(model.AddSiteTab(views[9], activate, PlaceTabNear(true, fromPage)));
        QCOMPARE(model.Count(), 6);
        QCOMPARE(model.FindSiteTab(views[9]), index);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().first().toInt(), index);
        QCOMPARE(model.SelectedIndex(), selected);
        // The selected tab before is still where it was when it stays selected.
        QCOMPARE(model.FindSiteTab(views[2]), 2);
    }

    void secondBackgroundLinkGoesBeforeTheFirst()
    {
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 5, 2);
        // Each near tab goes straight after the selected T2, so the second pushes the first from 3
        // to 4 and the newest background link sits nearest.
        QVERIFY(model.AddSiteTab(views[10], false, true));
        QVERIFY(model.AddSiteTab(views[11], false, true));
        QCOMPARE(model.FindSiteTab(views[11]), 3);
        QCOMPARE(model.FindSiteTab(views[10]), 4);
        QCOMPARE(model.SelectedView(), views[2]);
        QCOMPARE(model.Count(), 7);
    }

    void viewWithATabGetsNoSecond()
    {
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 3, 0);
        QSignalSpy added(&model, &CSiteTabModel::tabAdded);
        QSignalSpy selection(&model, &CSiteTabModel::selectionChanged);

        // A view that already has a tab is refused. Without activation nothing changes and no
        // signal fires.
        QVERIFY(!model.AddSiteTab(views[2], false, true));
        QCOMPARE(model.Count(), 3);
        QCOMPARE(model.SelectedIndex(), 0);
        QCOMPARE(selection.size(), 0);

        // With activation, the existing tab at 2 is selected instead, with one selectionChanged
        // and still no tabAdded. A null view is refused too.
        QVERIFY(!model.AddSiteTab(views[2], true, false));
        QCOMPARE(model.Count(), 3);
        QCOMPARE(model.SelectedIndex(), 2);
        QCOMPARE(selection.size(), 1);
        QCOMPARE(added.size(), 0);
        QVERIFY(!model.AddSiteTab(nullptr, true, false));
        QCOMPARE(model.Count(), 3);
    }

    void firstTabAndNearWithoutSelection()
    {
        CSiteTabModel model;
        CViews views;
        // An empty model reports -1 and no selected view.
        QCOMPARE(model.SelectedIndex(), -1);
        QCOMPARE(model.SelectedView(), nullptr);
        // A lone tab is selected even when added behind.
        QVERIFY(model.AddSiteTab(views[0], false, true));
        QCOMPARE(model.SelectedIndex(), 0);
        QVERIFY(model.AddSiteTab(views[1], false, false));
        model.RemoveSiteTab(views[0]);
        model.RemoveSiteTab(views[1]);
        // Removing the last remaining tab sets the selection back to -1.
        QCOMPARE(model.SelectedIndex(), -1);
        QCOMPARE(model.Count(), 0);
    }

    // A site is activated before its tab exists: the selection stays on the
    // tab that "near" counts from.
    void selectingAViewWithoutTabKeepsTheSelection()
    {
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 4, 1);
        QSignalSpy selection(&model, &CSiteTabModel::selectionChanged);
        model.SelectSiteTab(views[9]);
        QCOMPARE(model.SelectedIndex(), 1);
        QCOMPARE(selection.size(), 0);
        // Added near, the tab lands just right of the kept selection, at 2, and because it is
        // activated it becomes selected.
        QVERIFY(model.AddSiteTab(views[9], true, true));
        QCOMPARE(model.FindSiteTab(views[9]), 2);
        QCOMPARE(model.SelectedIndex(), 2);

        // T3 has moved from 3 to 4, so selecting it gives index 4. The signal, now emitted for the
        // second time, carries that index.
        model.SelectSiteTab(views[3]);
        QCOMPARE(model.SelectedIndex(), 4);
        QCOMPARE(selection.size(), 2);
        QCOMPARE(selection.last().first().toInt(), 4);
    }

    void removal_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selectedView");  // which T is selected afterwards
        QTest::addColumn<int>("selectedIndex");
        // Removing the selected tab hands the selection to its right neighbour at the same index,
        // or to the new last tab when it was last. Removing a tab before the selected one shifts
        // the selected index down by one.
        QTest::newRow("selected middle tab: right neighbour") << 2 << 2 << 3 << 2;
        QTest::newRow("selected last tab: new last") << 4 << 4 << 3 << 3;
        QTest::newRow("selected first tab") << 0 << 0 << 1 << 0;
        QTest::newRow("tab before the selected") << 3 << 1 << 3 << 2;
        QTest::newRow("tab after the selected") << 1 << 3 << 1 << 1;
    }

    void removal()
    {
        QFETCH(int, selected);
        QFETCH(int, removed);
        QFETCH(int, selectedView);
        QFETCH(int, selectedIndex);
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 5, selected);
        QSignalSpy removedSpy(&model, &CSiteTabModel::tabRemoved);

        model.RemoveSiteTab(views[removed]);
        QCOMPARE(model.Count(), 4);
        QCOMPARE(model.FindSiteTab(views[removed]), -1);
        QCOMPARE(removedSpy.size(), 1);
        // Fill put each view at its own index, so the index carried by tabRemoved equals removed.
        QCOMPARE(removedSpy.first().first().toInt(), removed);
        QCOMPARE(model.SelectedView(), views[selectedView]);
        QCOMPARE(model.SelectedIndex(), selectedIndex);

        // A view without a tab is ignored.
        model.RemoveSiteTab(views[removed]);
        model.RemoveSiteTab(nullptr);
        QCOMPARE(model.Count(), 4);
        QCOMPARE(removedSpy.size(), 1);
    }

    void lookups()
    {
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 2, 0);
        QCOMPARE(model.FindSiteTab(views[1]), 1);
        QCOMPARE(model.FindSiteTab(views[5]), -1);
        QCOMPARE(model.FindSiteTab(nullptr), -1);
        QCOMPARE(model.ViewOfTab(1), views[1]);
        QCOMPARE(model.ViewOfTab(2), nullptr);
        QCOMPARE(model.ViewOfTab(-1), nullptr);
    }

    void moveKeepsTheSelectedSite_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("selectedIndex");  // T2 is selected
        // MoveTab takes the tab out and inserts it at the target, so moving 4 to 1 gives 0, 4, 1,
        // 2, 3. The selection follows T2, and selectionChanged fires only when T2's index changes.
        QTest::newRow("selected tab to the front") << 2 << 0 << QList<int>{2, 0, 1, 3, 4} << 0;
        QTest::newRow("selected tab to the end") << 2 << 4 << QList<int>{0, 1, 3, 4, 2} << 4;
        QTest::newRow("tab across the selected") << 4 << 1 << QList<int>{0, 4, 1, 2, 3} << 3;
        QTest::newRow("tab behind the selected") << 0 << 3 << QList<int>{1, 2, 3, 0, 4} << 1;
    }

    void moveKeepsTheSelectedSite()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, order);
        QFETCH(int, selectedIndex);
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 5, 2);
        QSignalSpy moved(&model, &CSiteTabModel::tabMoved);
        QSignalSpy selection(&model, &CSiteTabModel::selectionChanged);

        model.MoveTab(from, to);
        QList<CCorvaneView*> expected;
        for (int i : order) {
            expected.append(views[i]);
        }
        QCOMPARE(Order(model), expected);
        QCOMPARE(moved.size(), 1);
        // tabMoved carries from and to exactly as they were passed.
        QCOMPARE(moved.first().at(0).toInt(), from);
        QCOMPARE(moved.first().at(1).toInt(), to);
        QCOMPARE(model.SelectedView(), views[2]);
        QCOMPARE(model.SelectedIndex(), selectedIndex);
        QCOMPARE(selection.size(), selectedIndex == 2 ? 0 : 1);
    }

    void moveOutOfRangeDoesNothing()
    {
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 3, 1);
        QSignalSpy moved(&model, &CSiteTabModel::tabMoved);
        // With three tabs, a negative index, 3 at either end, or equal ends each leave the order
        // alone and emit no signal.
        model.MoveTab(-1, 0);
        model.MoveTab(0, 3);
        model.MoveTab(3, 0);
        model.MoveTab(1, 1);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(Order(model), (QList<CCorvaneView*>{views[0], views[1], views[2]}));
    }

    void nextAndPreviousWrap()
    {
        CSiteTabModel model;
        CViews views;
        // An empty model has no neighbour.
        QCOMPARE(model.NeighbourSite(views[0], true), nullptr);
        Fill(model, views, 5, 4);

        // Next from the last tab wraps to the first, and previous from the first wraps to the
        // last.
        QCOMPARE(model.NeighbourSite(views[4], true), views[0]);
        QCOMPARE(model.NeighbourSite(views[0], false), views[4]);
        QCOMPARE(model.NeighbourSite(views[2], true), views[3]);
        QCOMPARE(model.NeighbourSite(views[2], false), views[1]);

        // Tab order, not creation order: after a drag T4 is first.
        model.MoveTab(4, 0);
        QCOMPARE(Order(model),
                 (QList<CCorvaneView*>{views[4], views[0], views[1], views[2], views[3]}));
        QCOMPARE(model.NeighbourSite(views[3], true), views[4]);
        QCOMPARE(model.NeighbourSite(views[4], false), views[3]);
        QCOMPARE(model.NeighbourSite(views[4], true), views[0]);
    }

    void neighbourOfASiteWithoutTab()
    {
        CSiteTabModel model;
        CViews views;
        Fill(model, views, 3, 1);
        // Counted from the selected tab.
        QCOMPARE(model.NeighbourSite(views[9], true), views[2]);
        QCOMPARE(model.NeighbourSite(nullptr, false), views[0]);

        // One tab: its own neighbour.
        CSiteTabModel single;
        QVERIFY(single.AddSiteTab(views[5], true, false));
        QCOMPARE(single.NeighbourSite(views[5], true), views[5]);
        QCOMPARE(single.NeighbourSite(views[5], false), views[5]);
    }
};

CORVANE_TEST_CLASS(SiteTabModelTest)
#include "SiteTabModelTest.moc"

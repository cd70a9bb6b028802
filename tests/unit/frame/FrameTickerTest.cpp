/*
 * Tests CFrameTicker, which counts ticks and, from the CTickInputs passed to each Tick, returns a
 * CTickDuties set of flags saying which periodic jobs are due on that tick. The rows expect
 * every-tick duties on each tick, per-second duties on every fourth tick starting at tick 4,
 * autosave every four times its period in ticks, and weather first on tick 4 and again 14404 ticks
 * later. A minimised frame skips command-state updates but still sweeps popups and refreshes
 * weather. Weather refresh timing is kept across inputs, so switching weather off and on again
 * does not refresh again within the gap.
 */
#include <QTest>

#include "CorvaneTest.h"
#include "frame/logic/FrameTicker.h"

namespace {

// One value per CTickDuties flag, so a data row can name the duty it watches.
enum EDuty {
    FavoritesPane,
    ProtectFocus,
    AutoRefresh,
    SweepPopups,
    EndHiddenForDownloads,
    FlashPopupButton,
    AutoSave,
    CommandStates,
    Weather,
};

// Maps a duty to its flag in the returned set.
bool Due(const CTickDuties& duties, EDuty duty)
{
    switch (duty) {
        case FavoritesPane:
            return duties.refreshFavoritesPane;
        case ProtectFocus:
            return duties.protectFocus;
        case AutoRefresh:
            return duties.autoRefresh;
        case SweepPopups:
            return duties.sweepHiddenPopups;
        case EndHiddenForDownloads:
            return duties.endHiddenForDownloads;
        case FlashPopupButton:
            return duties.flashPopupButton;
        case AutoSave:
            return duties.autoSave;
        case CommandStates:
            return duties.updateCommandStates;
        case Weather:
            return duties.refreshWeather;
    }
    // Reached only for an int outside the enum's values.
    return false;
}

// Multiples of step up to last, e.g. step 4 and last 13 give 4, 8, 12; step must be positive or
// the loop never ends.
QList<qint64> Every(qint64 step, qint64 last)
{
    QList<qint64> ticks;
    for (qint64 n = step; n <= last; n += step) {
        ticks.append(n);
    }
    return ticks;
}

}  // namespace

class FrameTickerTest : public QObject
{
    Q_OBJECT
private slots:
    void dutiesAtTheRightTicks_data()
    {
        // The duty is stored as an int so the column needs no meta-type registration for the enum.
        QTest::addColumn<int>("duty");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("favoritesShown");
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<int>("savePeriod");
        QTest::addColumn<bool>("weather");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<QList<qint64>>("due");

        QTest::newRow("favorites pane shown: every tick")
            << int(FavoritesPane) << 9 << true << false << 10 << false << false << Every(1, 9);
        QTest::newRow("favorites pane hidden: never")
            << int(FavoritesPane) << 9 << false << false << 10 << false << false << QList<qint64>{};
        QTest::newRow("focus protection: every tick")
            << int(ProtectFocus) << 9 << false << false << 10 << false << false << Every(1, 9);
        // Per-second duties fall on ticks 4, 8 and 12 of 13, every fourth tick.
        QTest::newRow("auto-refresh: once a second")
            << int(AutoRefresh) << 13 << false << false << 10 << false << false << Every(4, 13);
        // The popup sweep still runs while minimised.
        QTest::newRow("popup sweep: once a second")
            << int(SweepPopups) << 13 << false << false << 10 << false << true << Every(4, 13);
        QTest::newRow("hidden for downloads: once a second")
            << int(EndHiddenForDownloads) << 13 << false << false << 10 << false << false
            << Every(4, 13);
        QTest::newRow("popup button flash: once a second")
            << int(FlashPopupButton) << 13 << false << false << 10 << false << false
            << Every(4, 13);
        QTest::newRow("command states")
            << int(CommandStates) << 13 << false << false << 10 << false << false << Every(4, 13);
        // While minimised command states are never updated.
        QTest::newRow("no command states while minimised")
            << int(CommandStates) << 13 << false << false << 10 << false << true << QList<qint64>{};
        // A period of 10 saves on ticks 40 and 80 within 100 ticks, four ticks per unit of period.
        QTest::newRow("autosave every 10 s") << int(AutoSave) << 100 << false << true << 10 << false
                                             << false << QList<qint64>{40, 80};
        // A period of 0 or -1 behaves like 1, saving every fourth tick.
        QTest::newRow("autosave period 0 counts as 1")
            << int(AutoSave) << 20 << false << true << 0 << false << false << Every(4, 20);
        QTest::newRow("autosave period -1 counts as 1")
            << int(AutoSave) << 20 << false << true << -1 << false << false << Every(4, 20);
        QTest::newRow("autosave period 1")
            << int(AutoSave) << 20 << false << true << 1 << false << false << Every(4, 20);
        QTest::newRow("autosave off")
            << int(AutoSave) << 100 << false << false << 10 << false << false << QList<qint64>{};
        // The largest int period gives no save within 100 ticks.
        QTest::newRow("autosave, huge period") << int(AutoSave) << 100 << false << true
                                               << 2147483647 << false << false << QList<qint64>{};
        // Weather is refreshed on the first per-second tick, 4, and next on 14408, 14404 ticks
        // later.
        QTest::newRow("weather at once, then after an hour")
            << int(Weather) << 14412 << false << false << 10 << true << false
            << QList<qint64>{4, 14408};
        QTest::newRow("weather off")
            << int(Weather) << 14412 << false << false << 10 << false << false << QList<qint64>{};
        // Minimising does not stop the weather refresh.
        QTest::newRow("weather while minimised")
            << int(Weather) << 8 << false << false << 10 << true << true << QList<qint64>{4};
    }

    void dutiesAtTheRightTicks()
    {
        QFETCH(int, duty);
        QFETCH(int, ticks);
        QFETCH(bool, favoritesShown);
        QFETCH(bool, autoSave);
        QFETCH(int, savePeriod);
        QFETCH(bool, weather);
        QFETCH(bool, minimised);
        QFETCH(QList<qint64>, due);

        // Inputs not set from the row keep their defaults.
        CTickInputs inputs;
        inputs.favoritesPaneShown = favoritesShown;
        inputs.autoSave = autoSave;
        inputs.autoSavePeriod = savePeriod;
        inputs.showWeather = weather;
        inputs.minimised = minimised;
        CFrameTicker ticker;
        QList<qint64> seen;
        for (int i = 0; i < ticks; ++i) {
            // TickCount is read after Tick, so the first tick counts as 1.
            if (Due(ticker.Tick(inputs), EDuty(duty))) {
                seen.append(ticker.TickCount());
            }
        }
        // Each Tick call adds exactly one to the count.
        QCOMPARE(ticker.TickCount(), qint64(ticks));
        QCOMPARE(seen, due);
    }

    void nothingPerSecondOnTheFirstThreeTicks()
    {
        CTickInputs inputs;
        inputs.autoSave = true;
        inputs.autoSavePeriod = 0;
        inputs.showWeather = true;
        CFrameTicker ticker;
        for (int i = 1; i <= 3; ++i) {
            const CTickDuties duties = ticker.Tick(inputs);
            // Focus protection runs from the first tick, while every per-second duty waits until
            // tick 4.
            QVERIFY(duties.protectFocus);
            QVERIFY(!duties.autoRefresh);
            QVERIFY(!duties.sweepHiddenPopups);
            QVERIFY(!duties.endHiddenForDownloads);
            QVERIFY(!duties.flashPopupButton);
            QVERIFY(!duties.autoSave);
            QVERIFY(!duties.updateCommandStates);
            QVERIFY(!duties.refreshWeather);
        }
        // Tick 4 turns on the per-second duties together, with autosave period 0 counted as 1.
        const CTickDuties fourth = ticker.Tick(inputs);
        QVERIFY(fourth.autoRefresh && fourth.autoSave && fourth.updateCommandStates &&
                fourth.refreshWeather);
    }

    // Weather turned on later in the run refreshes at the next second, since
    // it has not been refreshed yet; turning it off and on again within the
    // hour does not refresh again.
    void weatherSwitchedOnLater()
    {
        CFrameTicker ticker;
        CTickInputs inputs;
        QList<qint64> refreshed;
        for (qint64 n = 1; n <= 20000; ++n) {
            // Weather is on for ticks 100 to 199 and again from 300 onward.
            inputs.showWeather = (n >= 100 && n < 200) || n >= 300;
            if (ticker.Tick(inputs).refreshWeather) {
                refreshed.append(n);
            }
        }
        // The first refresh falls on tick 100, a multiple of four; switching back on at 300 adds
        // none, and the next comes 14404 ticks after 100, at 14504.
        QCOMPARE(refreshed, (QList<qint64>{100, 14504}));
    }
};

CORVANE_TEST_CLASS(FrameTickerTest)
#include "FrameTickerTest.moc"

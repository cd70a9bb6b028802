#pragma once

// The schedule of the main frame's 250 ms timer: which duties are due at a
// tick. Every tick refreshes the favorites pane (when shown) and protects the
// focus; every fourth tick (once a second) runs the per-second duties.

#include <QtGlobal>

struct CTickInputs
{
    bool favoritesPaneShown = false;
    bool autoSave = false;     // "AutoSave"
    int autoSavePeriod = 10;   // "AutoSavePeriod" in seconds; below 1 counts as 1
    bool showWeather = false;  // "ShowWeather"
    bool minimised = false;    // the main window is minimised
};

struct CTickDuties
{
    bool refreshFavoritesPane = false;
    bool protectFocus = false;
    // Once a second:
    bool autoRefresh = false;
    bool sweepHiddenPopups = false;
    bool endHiddenForDownloads = false;
    bool flashPopupButton = false;
    bool checkFolderWatches = false;  // rebuild menus whose folders changed
    bool autoSave = false;
    bool updateCommandStates = false;
    bool refreshWeather = false;
};

class CFrameTicker
{
public:
    // Ticks between two weather refreshes: one hour.
    static constexpr qint64 kWeatherTicks = 14400;

    // Counts one tick (the first is tick 1) and says what is due. When it
    // says refreshWeather, the tick is recorded as the last refresh.
    CTickDuties Tick(const CTickInputs& inputs);

    qint64 TickCount() const { return m_nTicks; }

private:
    qint64 m_nTicks = 0;
    qint64 m_nLastWeather = -1;  // -1: not refreshed in this run
};

/*
 * Counts ticks of the 250 ms timer and marks which duties are due. The count starts at 1, so the
 * per-second duties fall on ticks 4, 8, 12 and so on. Autosave with a period of 10 falls every 40
 * ticks. Weather refreshes on the first per-second tick, then again once more than kWeatherTicks
 * ticks have passed since the last refresh.
 */
#include "frame/logic/FrameTicker.h"

#include <algorithm>

CTickDuties CFrameTicker::Tick(const CTickInputs& inputs)
{
    const qint64 n = ++m_nTicks;
    CTickDuties duties;
    duties.refreshFavoritesPane = inputs.favoritesPaneShown;
    duties.protectFocus = true;
    if (n % 4 != 0) {
        return duties;
    }
    duties.autoRefresh = true;
    duties.sweepHiddenPopups = true;
    duties.endHiddenForDownloads = true;
    duties.flashPopupButton = true;
    duties.checkFolderWatches = true;
    // 64-bit arithmetic: 4 × a large hand-edited period must not overflow.
    const qint64 saveTicks = 4 * qint64(std::max(1, inputs.autoSavePeriod));
    duties.autoSave = inputs.autoSave && n % saveTicks == 0;
    duties.updateCommandStates = !inputs.minimised;
    if (inputs.showWeather && (m_nLastWeather < 0 || n - m_nLastWeather > kWeatherTicks)) {
        duties.refreshWeather = true;
        m_nLastWeather = n;
    }
    return duties;
}

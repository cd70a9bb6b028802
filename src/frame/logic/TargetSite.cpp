#include "frame/logic/TargetSite.h"

#include <QString>

ETargetSite ChooseTargetSite(bool hasView, bool newAllowed, bool blank, bool autoNew,
                             const CKeyState& keys, int shiftCtrlAutocomplete)
{
    if (!hasView) {
        return ETargetSite::None;
    }
    if (!newAllowed) {
        return ETargetSite::Current;
    }
    const bool keysCount = shiftCtrlAutocomplete == 0;
    const bool shift = keysCount && keys.shift;
    const bool ctrl = keysCount && keys.ctrl;

    bool openNew = false;
    if (!blank && autoNew) {
        // Shift keeps the current site, unless Ctrl is held as well.
        openNew = !shift || ctrl;
    } else if (blank && autoNew) {
        // A blank site is reused; Ctrl still asks for a new one.
        openNew = ctrl;
    } else {
        openNew = shift || ctrl;
    }
    return openNew ? ETargetSite::New : ETargetSite::Current;
}

bool NewSiteAllowedFor(const QString& url)
{
    return url.left(11).compare(QLatin1String("javascript:"), Qt::CaseInsensitive) != 0;
}

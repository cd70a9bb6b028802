/*
 * Decides how a new site is first shown: whether it is pseudo-maximised, whether it comes to the
 * front, and whether its tab goes next to the selected one. These are pure functions of settings
 * and the keys recorded when the site was created.
 */
#include "frame/logic/NewSiteDisplay.h"

bool ShouldPseudoMaximise(bool frontMaximised, bool scriptSized, bool maximizePopup)
{
    return frontMaximised && (!scriptSized || maximizePopup);
}

bool ShouldActivateNewSite(const CKeyState& keysAtCreation, bool newSiteInBackGnd,
                           bool openedFromPage, int sca)
{
    const CKeyState& keys = keysAtCreation;
    // This is checked first so that the Ctrl inversion below cannot send a New, Duplicate or New
    // Tab site to the background.
    if (keys.ctrl && (keys.n || keys.m || keys.t)) {
        return true;
    }
    // Example: NewSiteInBackGnd set and opened from a page gives false, and Ctrl alone with sca 0
    // flips that to true.
    bool activate = !(newSiteInBackGnd && openedFromPage);
    if (keys.ctrl && !keys.alt && sca == 0) {
        activate = !activate;
    }
    return activate;
}

bool PlaceTabNear(bool newTabNear, bool openedFromPage)
{
    return newTabNear && openedFromPage;
}

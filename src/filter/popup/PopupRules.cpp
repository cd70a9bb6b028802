/*
 * Turns the popup blocker's inputs into decisions without touching any window. DecideNewWindow
 * tests its rules in a fixed order, so an earlier rule wins over a later one. The first-navigation
 * functions combine the window's stored marks in the same way.
 */
#include "filter/popup/PopupRules.h"

#include "filter/popup/PopupLists.h"

ENewWindowDecision DecideNewWindow(const CPopupLists& lists, bool blocking,
                                   const CNewWindowInputs& request)
{
    if (!blocking) {
        return ENewWindowDecision::Allow;
    }
    // A user-initiated window still falls through when its address is black-listed, so the black
    // list overrides the click.
    if ((request.flags & kNewWindowUserInitiated) && !lists.IsOnBlackList(request.url)) {
        return ENewWindowDecision::Allow;
    }
    if (lists.IsOnWhiteList(request.url) || lists.IsOnWhiteList(request.openerUrl)) {
        return ENewWindowDecision::Allow;
    }
    if (request.flags & kNewWindowHtmlDialog) {
        return ENewWindowDecision::Block;
    }
    return ENewWindowDecision::Mark;
}

bool FirstNavigationStepOne(const CFirstNavigationInputs& in)
{
    // When a mark is already set or a manager exists, the stored mark is returned unchanged.
    if (in.popupMark || in.hasNewWindowManager) {
        return in.popupMark;
    }
    // A window looks like a popup only when look recognition is on and at least one of the three
    // bars is missing.
    const bool looksLikePopup = in.recogniseByLook && !(in.menuBar && in.toolBar && in.addressBar);
    return !in.openerWhiteListed && in.openedByNewWindow && !in.openedByUser && in.blocking &&
           (looksLikePopup || in.timedPopup || in.urlBlackListed);
}

bool FirstNavigationMark(const CFirstNavigationInputs& in, bool urlWhiteListed, bool siteVisible)
{
    if (urlWhiteListed || siteVisible) {
        return false;
    }
    return FirstNavigationStepOne(in);
}

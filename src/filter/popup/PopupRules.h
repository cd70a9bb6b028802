#pragma once

// The popup blocker's decisions, free of windows and engine: before a page's
// new window exists, and at the new window's first navigation.

#include <QString>

#include "view/BrowserEvents.h"

class CPopupLists;

// What the decision before a new window needs to know.
struct CNewWindowInputs
{
    QString url;
    QString openerUrl;
    int flags = 0;  // kNewWindowUserInitiated, kNewWindowHtmlDialog
};

// The decision before a new window exists, with "AutoClosePopup" as
// `blocking`: allow when blocking is off; allow a user-initiated window whose
// address is not black-listed; allow a window whose address or opener is
// white-listed; block (and record) a script dialog; mark the opener for any
// other window, which then opens hidden and is closed at its first real
// navigation, once its address is known.
ENewWindowDecision DecideNewWindow(const CPopupLists& lists, bool blocking,
                                   const CNewWindowInputs& request);

// The first-navigation rule for a control that has no new-window manager,
// where the view must guess from the window's marks. With a manager (always
// here) the manager has decided already and the mark stays as it is.
struct CFirstNavigationInputs
{
    bool hasNewWindowManager = true;
    bool popupMark = false;          // m_bPopup
    bool openerWhiteListed = false;  // m_bOpenerWhiteListed
    bool openedByNewWindow = false;  // m_bOpenedByNewWindow
    bool openedByUser = false;       // m_bOpenedByUser
    bool timedPopup = false;         // m_bTimedPopup
    bool blocking = true;            // "AutoClosePopup" is 1
    bool recogniseByLook = false;    // "RecPPLook" is 1
    bool menuBar = true;             // the bars the control reports
    bool toolBar = true;
    bool addressBar = true;
    bool urlBlackListed = false;
};
bool FirstNavigationStepOne(const CFirstNavigationInputs& in);

// The whole test at the first navigation: step one, then a white-listed
// address or a site already visible clears the mark.
bool FirstNavigationMark(const CFirstNavigationInputs& in, bool urlWhiteListed, bool siteVisible);

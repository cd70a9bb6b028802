#pragma once

// Window-free decisions of the site tab bar: how a page title becomes a tab
// label, how wide a tab is, how far the loading gauge is filled, where the
// close "x" can be hit, where a dragged tab lands and how tall the band is.

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

// A tab label from a title: BriefTitle when `brief` is set, then, when a
// non-blank follows word number `maxWords` (words are runs of non-blanks,
// blanks are spaces), the text is cut right after that word and ".." is
// appended. "&" is kept single: labels are painted without mnemonics.
// `maxWords` below 1 counts as 1.
QString ShortenTabLabel(const QString& text, bool brief, int maxWords);

// The settings that shape labels and tabs, clamped to the options page's
// ranges so that hand-edited values can neither divide by zero nor empty a
// label.
int TabMaxLen();              // "MaxTabLen", 10..500
int TabMaxLabelWords();       // "MaxTabLabelWords", 1..10
bool TabBriefLabels();        // "m_bBriefTabLabel"
bool TabShowCloseButton();    // "TabShowCloseBtn"
bool TabDoubleClickCloses();  // "DblClkCloseTab"

// A label as the page view stores it: `shorten` applies ShortenTabLabel with
// the current settings.
QString TabLabelFromTitle(const QString& text, bool shorten);

// Labels longer than this are cut before they are measured.
constexpr int kMaxTabTextChars = 255;

// The number of blanks whose width makes a tab as wide as its label:
// min(labelWidth + (closeButtons ? 9 : 0), maxLen) / blankWidth + 1, in
// integers. A blank width below 1 counts as 1.
int TabTextBlanks(int labelWidth, int blankWidth, bool closeButtons, int maxLen);

// The same from a label, measured by `width` (the normal font's horizontal
// advance in the widget); the label is cut to kMaxTabTextChars first.
int TabTextBlanksFor(const QString& label, const std::function<int(const QString&)>& width,
                     bool closeButtons, int maxLen);

// The loading gauge: d for progress p percent, the inner quotient held in
// single precision (p = 50 gives 74, not 75), 0 for p <= 0 and 100 for
// p >= 100.
int GaugeLevel(int p);
// Filled height of the 12 px gauge in pixels: GaugeLevel(p) / 10.
int GaugeFill(int p);

// The vertical line the close "x" is centred on for a tab: its middle + 3,
// or + 5 for an unselected tab in tab-page style.
int CloseButtonCentre(const QRect& tab, bool selected, bool buttonStyle);
// The area where a press closes the tab, half-open: x in [R - 15, R - 2),
// y in [c - 9, c + 4), R being the tab's right edge (left + width) and c
// CloseButtonCentre.
QRect CloseButtonArea(const QRect& tab, bool selected, bool buttonStyle);
bool InCloseButtonArea(const QRect& tab, bool selected, bool buttonStyle, QPoint pt);

// Drag and middle-click thresholds.
// A left-button move starts a drag when dx*dx + dy*dy > 17.
bool DragStarts(QPoint press, QPoint now);
// A middle press and release close a site when dx*dx + dy*dy < 9.
bool MiddleClickCloses(QPoint press, QPoint release);

// The drop marker over tab `index`: 2 * index, + 1 on its left half.
inline int DropMarker(int index, bool leftHalf)
{
    return 2 * index + (leftHalf ? 1 : 0);
}

// Where a tab dragged from `dragged` ends for drop marker `marker`, counted
// after taking it out; -1 when nothing moves (no marker, or the gap right
// before or after the dragged tab).
int ReorderTarget(int dragged, int marker);

// Band height for `rows` rows of tabs: rows * 25 - 3 in button style,
// rows * 20 + 2 in tab-page style. At least one row is counted.
int TabBandHeight(int rows, bool buttonStyle);

// Height of one row of tabs (the band's per-row step).
inline int TabRowHeight(bool buttonStyle)
{
    return buttonStyle ? 25 : 20;
}

// Lays tabs of the given widths out in rows of `available` pixels. In
// multiline mode tabs wrap to a new row when the next one does not fit
// (each row holds at least one tab); otherwise all stay in one row at
// x = -scroll. Tabs are `rowHeight` high; rows stack from y = 0.
struct STabLayout
{
    QList<QRect> rects;
    int rows = 1;
    int totalWidth = 0;  // one-row width of all tabs
};
STabLayout LayoutTabs(const QList<int>& widths, int available, bool multiline, int rowHeight,
                      int scroll = 0);

// Pixel width of a tab of `blanks` blanks: 6 px padding on either side, the
// icon column (17 px) when the tab has an image, and 5 px before the label.
int TabPixelWidth(int blanks, int blankWidth, bool hasImage);
// Left offset of the label inside a tab, before the selected tab's shift.
int TabLabelOffset(bool hasImage);
constexpr int kTabPadding = 6;
constexpr int kTabIconColumn = 17;

// The auto-refresh item's text: `format` (a translated text, which comes from
// a language file) with every "%d" replaced by `seconds`. Nothing else in it
// is interpreted, so "%s" or "%n" show as they are.
QString FillPeriodText(const QString& format, int seconds);

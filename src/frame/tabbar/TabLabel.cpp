/*
 * Helpers behind the tab strip's widths, layout and hit tests, plus setting readers clamped to
 * usable ranges. Title shortening and blank counts give a tab's width, LayoutTabs turns widths
 * into rectangles, and the gauge, close-area, drag and reorder helpers turn progress and pointer
 * positions into drawing and actions.
 */
#include "frame/tabbar/TabLabel.h"

#include "app/Settings.h"
#include "app/TitleText.h"

#include <algorithm>

QString ShortenTabLabel(const QString& text, bool brief, int maxWords)
{
    QString s = brief ? BriefTitle(text) : text;
    maxWords = std::max(1, maxWords);
    const qsizetype n = s.size();
    qsizetype i = 0;
    int words = 0;
    while (i < n) {
        while (i < n && s.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        // With maxWords 2, "a b  c" passes "a" and "b" and meets "c" with words at 2, so the
        // trailing blanks are trimmed and the result is "a b..". Leading blanks are kept, and text
        // of at most maxWords words is returned unchanged.
        if (words == maxWords) {
            // A non-blank follows the last allowed word: cut after it.
            qsizetype end = i;
            while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
                --end;
            s.truncate(end);
            s += QLatin1StringView("..");
            return s;
        }
        while (i < n && s.at(i) != QLatin1Char(' '))
            ++i;
        ++words;
    }
    return s;
}

int TabMaxLen()
{
    return std::clamp(AppSettings().Int(QStringLiteral("MaxTabLen")), 10, 500);
}

int TabMaxLabelWords()
{
    return std::clamp(AppSettings().Int(QStringLiteral("MaxTabLabelWords")), 1, 10);
}

bool TabBriefLabels()
{
    return AppSettings().Int(QStringLiteral("m_bBriefTabLabel")) != 0;
}

bool TabShowCloseButton()
{
    return AppSettings().Int(QStringLiteral("TabShowCloseBtn")) != 0;
}

bool TabDoubleClickCloses()
{
    return AppSettings().Int(QStringLiteral("DblClkCloseTab")) != 0;
}

QString TabLabelFromTitle(const QString& text, bool shorten)
{
    if (!shorten)
        return text;
    return ShortenTabLabel(text, TabBriefLabels(), TabMaxLabelWords());
}

int TabTextBlanks(int labelWidth, int blankWidth, bool closeButtons, int maxLen)
{
    // With a 100 px label, close buttons on, maxLen 80 and a 4 px blank, min(109, 80) = 80 and 80
    // / 4 + 1 = 21 blanks; a negative label width counts as 0.
    const int width = std::min(std::max(0, labelWidth) + (closeButtons ? 9 : 0), maxLen);
    return width / std::max(1, blankWidth) + 1;
}

int TabTextBlanksFor(const QString& label, const std::function<int(const QString&)>& width,
                     bool closeButtons, int maxLen)
{
    const QString text = label.left(kMaxTabTextChars);
    return TabTextBlanks(width(text), width(QStringLiteral(" ")), closeButtons, maxLen);
}

int GaugeLevel(int p)
{
    if (p <= 0)
        return 0;
    if (p >= 100)
        return 100;
    // The quotient is kept in single precision on purpose: it is what makes
    // p = 50 give 74.
    const float q = float(100 - p) / float(3 * p);
    // p = 25 gives q = 1 and level 50; p = 10 gives q = 3 and level 25.
    return int(100.0 / (1 + q));
}

int GaugeFill(int p)
{
    return GaugeLevel(p) / 10;
}

int CloseButtonCentre(const QRect& tab, bool selected, bool buttonStyle)
{
    const int m = tab.top() + tab.height() / 2;
    // A tab with top 0 and height 20 has its middle at 10, so the centre is 15 when unselected in
    // page style and 13 otherwise.
    return m + ((!selected && !buttonStyle) ? 5 : 3);
}

QRect CloseButtonArea(const QRect& tab, bool selected, bool buttonStyle)
{
    const int right = tab.left() + tab.width();
    const int c = CloseButtonCentre(tab, selected, buttonStyle);
    // [R - 15, R - 2) x [c - 9, c + 4)
    return QRect(right - 15, c - 9, 13, 13);
}

bool InCloseButtonArea(const QRect& tab, bool selected, bool buttonStyle, QPoint pt)
{
    return CloseButtonArea(tab, selected, buttonStyle).contains(pt);
}

bool DragStarts(QPoint press, QPoint now)
{
    const int dx = now.x() - press.x();
    const int dy = now.y() - press.y();
    // Squared distances avoid a square root: a move of (4, 1) gives 17 and starts no drag, while
    // (3, 3) gives 18 and does.
    return dx * dx + dy * dy > 17;
}

bool MiddleClickCloses(QPoint press, QPoint release)
{
    const int dx = release.x() - press.x();
    const int dy = release.y() - press.y();
    return dx * dx + dy * dy < 9;
}

int ReorderTarget(int dragged, int marker)
{
    if (dragged < 0 || marker < 0)
        return -1;
    // Marker 5 is the left half of tab 2, so gap 2; dragging tab 0 there lands it at 1, since
    // taking it out shifts later tabs left. Tab 2 dropped on gap 2 or 3 gives -1.
    const int index = marker / 2;
    const bool leftHalf = (marker % 2) == 1;
    const int gap = leftHalf ? index : index + 1;
    if (gap == dragged || gap == dragged + 1)
        return -1;
    return gap < dragged ? gap : gap - 1;
}

int TabBandHeight(int rows, bool buttonStyle)
{
    rows = std::max(1, rows);
    // Two rows give 47 px in button style and 42 in page style; zero or negative rows count as
    // one.
    return buttonStyle ? rows * 25 - 3 : rows * 20 + 2;
}

STabLayout LayoutTabs(const QList<int>& widths, int available, bool multiline, int rowHeight,
                      int scroll)
{
    STabLayout layout;
    layout.rects.reserve(widths.size());
    int x = 0;
    int row = 0;
    for (int w : widths) {
        layout.totalWidth += w;
        if (multiline && x > 0 && x + w > available) {
            ++row;
            x = 0;
        }
        // Scroll shifts only the single row; multiline rows always start at x = 0.
        const int left = multiline ? x : x - scroll;
        layout.rects.append(QRect(left, row * rowHeight, w, rowHeight));
        x += w;
    }
    layout.rows = row + 1;
    return layout;
}

int TabLabelOffset(bool hasImage)
{
    // With an image the label starts at 6 + 17 + 5 = 28 px, and at 11 without one.
    return kTabPadding + (hasImage ? kTabIconColumn : 0) + 5;
}

int TabPixelWidth(int blanks, int blankWidth, bool hasImage)
{
    // 21 blanks of 4 px with an image give 28 + 84 + 6 = 118 px.
    return TabLabelOffset(hasImage) + blanks * std::max(1, blankWidth) + kTabPadding;
}

QString FillPeriodText(const QString& format, int seconds)
{
    QString text = format;
    return text.replace(QLatin1StringView("%d"), QString::number(seconds));
}

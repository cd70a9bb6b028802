#pragma once

// What a skin's skin.ini says, read without windows: colours, the kind of
// frame and its borders, caption-button positions and the caption text.

#include <QColor>
#include <QMargins>
#include <QPoint>
#include <QString>

struct CSkinInfo
{
    // An invalid colour means "the default" (the style's or the system's).
    QColor menuBack;
    QColor menuIconBack;
    QColor menuSelBack;
    QColor menuText;
    QColor menuSelText;
    QColor statusBarBack;
    QColor tabSelText{0, 0, 187};
    QColor tabText{48, 48, 48};
    // True: the frame is painted with the FrameFill pattern and these borders;
    // false: the frame is twelve bitmaps and the borders come from their sizes.
    bool fillFrame = false;
    QMargins fillBorders;
    int frameCorner = 20;
    QString frameFill = QStringLiteral("framefill.bmp");
    int systemIcon = 1;
    // (-1, -1): the default place.
    QPoint minPos{-1, -1};
    QPoint maxPos{-1, -1};
    QPoint closePos{-1, -1};
    QPoint sysPos{-1, -1};
    // Caption rectangle: left, top, right (counted from the right edge when
    // negative or zero), bottom.
    int capLeft = 20;
    int capTop = 2;
    int capRight = -56;
    int capBottom = 20;
    int capAlign = 0;
    QColor capTextColor{255, 255, 255};
    QString author;
    QString website;
    QString email;
};

// Reads `folder`/skin.ini (found in any letter case); a missing file or key
// gives the defaults above. Values are cut at 255 characters.
CSkinInfo ReadSkinIni(const QString& folder);

// "r,g,b" (runs of commas count as one), each 0-255; anything else gives
// `fallback`.
QColor ParseSkinColour(const QString& text, const QColor& fallback);
// "x,y" read atoi-style; a text without a comma gives (0, 0).
QPoint ParseSkinPoint(const QString& text);

/*
 * Turns a skin folder's skin.ini into a CSkinInfo. ReadSkinIni finds the file in any letter case
 * and reads each key of the General section through CPrivateProfile, with the same 255-character
 * limit for every key. It hands colour and point texts to ParseSkinColour and ParseSkinPoint. A
 * missing file returns the struct's own defaults untouched. A missing or malformed key falls back
 * key by key: to an invalid colour, to the struct's current value, or to a fixed text such as
 * "-1,-1".
 */
#include "skins/SkinInfo.h"

#include <QStringList>

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace {

constexpr int kValueLimit = 255;

// Reads a number through ProfileIntFromText with 0 as its fallback.
int AtoiOf(const QString& text)
{
    return ProfileIntFromText(text, 0);
}

}  // namespace

QColor ParseSkinColour(const QString& text, const QColor& fallback)
{
    // SkipEmptyParts makes "1,,2,3" count as three parts; any other count, empty text included,
    // gives the fallback.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        return fallback;
    }
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Each part is trimmed before toInt, so " 12, 34 ,56" reads as (12, 34, 56); a part such
        // as "12x" or "300" gives the fallback.
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255) {
            return fallback;
        }
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QPoint ParseSkinPoint(const QString& text)
{
    // Only the first comma splits: "5,7,9" takes x from "5" and y from the text "7,9" after it.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return QPoint(0, 0);
    }
    return QPoint(AtoiOf(text.left(comma)), AtoiOf(text.mid(comma + 1)));
}

CSkinInfo ReadSkinIni(const QString& folder)
{
    CSkinInfo info;
    const QString path = FindFileNoCase(folder, QStringLiteral("skin.ini"));
    if (path.isEmpty()) {
        return info;
    }
    const QString section = QStringLiteral("General");
    // Every read uses the same path, section and limit; `fallback` is passed on as GetString's
    // fallback.
    const auto text = [&](const char* key, const QString& fallback = QString()) {
        return CPrivateProfile::GetString(path, section, QString::fromLatin1(key), fallback,
                                          kValueLimit);
    };
    const auto colour = [&](const char* key, const QColor& fallback) {
        return ParseSkinColour(text(key), fallback);
    };
    const auto point = [&](const char* key) {
        // A missing position key reads "-1,-1", giving (-1, -1), the default-place marker of
        // CSkinInfo.
        return ParseSkinPoint(text(key, QStringLiteral("-1,-1")));
    };
    const auto integer = [&](const char* key, int fallback) {
        return ProfileIntFromText(text(key), fallback);
    };

    // Menu and status-bar colours fall back to an invalid QColor, which means "the default"; the
    // tab colours keep the struct's values when the key is absent or malformed.
    info.menuBack = colour("MenuBackColor", QColor());
    info.menuIconBack = colour("MenuIconBackColor", QColor());
    info.menuSelBack = colour("MenuSelBackColor", QColor());
    info.menuText = colour("MenuTextColor", QColor());
    info.menuSelText = colour("MenuSelTextColor", QColor());
    info.statusBarBack = colour("StatusBarBackColor", QColor());
    info.tabSelText = colour("TabSelTextColor", info.tabSelText);
    info.tabText = colour("TabTextColor", info.tabText);

    // Any non-empty FrameRect turns fillFrame on. "default" in any case gives borders 6, 29, 6, 6.
    // Otherwise up to four comma parts give left, top, right and bottom, and missing parts read 0,
    // so "4,20" gives (4, 20, 0, 0).
    const QString frameRect = text("FrameRect").trimmed();
    info.fillFrame = !frameRect.isEmpty();
    if (frameRect.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) {
        info.fillBorders = QMargins(6, 29, 6, 6);
    } else if (info.fillFrame) {
        const QStringList parts = frameRect.split(QLatin1Char(','));
        const auto part = [&](int i) { return i < parts.size() ? AtoiOf(parts[i]) : 0; };
        info.fillBorders = QMargins(part(0), part(1), part(2), part(3));
    }
    info.frameCorner = integer("FrameCorner", info.frameCorner);
    info.frameFill = text("FrameFill", info.frameFill);
    info.systemIcon = integer("SystemIcon", info.systemIcon);
    info.minPos = point("MinPos");
    info.maxPos = point("MaxPos");
    info.closePos = point("ClosePos");
    info.sysPos = point("SysPos");

    // The fallback is the struct's own numbers. A shorter list leaves the later fields 0, so
    // "10,3" gives left 10, top 3, right 0 and bottom 0.
    const QStringList cap = text("CapRect", QStringLiteral("20,2,-56,20")).split(QLatin1Char(','));
    const auto capPart = [&](int i) { return i < cap.size() ? AtoiOf(cap[i]) : 0; };
    info.capLeft = capPart(0);
    info.capTop = capPart(1);
    info.capRight = capPart(2);
    info.capBottom = capPart(3);
    info.capAlign = integer("CapAlign", info.capAlign);
    info.capTextColor = colour("CapTextColor", info.capTextColor);

    info.author = text("author");
    info.website = text("website");
    info.email = text("email");
    return info;
}

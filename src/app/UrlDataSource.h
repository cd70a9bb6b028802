#pragma once

// The drag data of a link dragged out of the program (address-bar icon,
// favorites, links bar): the address as text and URI list for other
// programs, "text/x-moz-url" (address, line feed, title) for browsers, and an
// internal type with address and title for Corvane's own drop targets, so
// that a drop can name a shortcut file after the title.

#include <QMimeData>
#include <QString>

class CUrlDataSource : public QMimeData
{
    Q_OBJECT
public:
    static constexpr const char* kInternalMimeType = "application/x-corvane-url";

    CUrlDataSource(const QString& url, const QString& title);

    // What a drop reader accepts: any text, or links only (the favorites tree,
    // the link bars and the address box, where dropped plain text is no link).
    enum class ReadMode { AnyText, LinksOnly };

    // Reads the address and title from drop data: the internal type first,
    // then "text/x-moz-url" (UTF-16, or 8-bit text from a sender that wrote
    // no zero byte), then the URI list (its first address), then, with
    // AnyText, plain text (title empty). Addresses come back trimmed.
    static bool ReadUrl(const QMimeData* data, QString* url, QString* title,
                        ReadMode mode = ReadMode::AnyText);
    // Whether drop data carries a link format ReadUrl reads in LinksOnly.
    static bool HasLink(const QMimeData* data);
};

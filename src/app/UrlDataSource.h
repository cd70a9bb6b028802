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

    // Reads the address and title from drop data: the internal type first,
    // then "text/x-moz-url", then the URI list or plain text (title empty).
    static bool ReadUrl(const QMimeData* data, QString* url, QString* title);
};

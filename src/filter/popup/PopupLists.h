#pragma once

// The popup blocker's two user lists, kept for the whole run: the black list
// (addresses whose windows are always taken for popups) and the white list
// (addresses whose windows, and whose pages' windows, are never blocked).
// Entries are address fragments matched case-sensitively anywhere in an
// address. filter.dat stores both (PopupFilterFile.h).

#include <QString>
#include <QStringList>

// The one web messaging service whose windows always pass.
inline constexpr char kMessengerHost[] = "webmessenger.example";

class CPopupLists
{
public:
    // "AutoCloseFilter" is 1 and `url` contains a black-list entry.
    bool IsOnBlackList(const QString& url) const;
    // `url` contains a white-list entry or the messaging service's host,
    // whatever "AutoCloseFilter" says.
    bool IsOnWhiteList(const QString& url) const;

    const QStringList& BlackList() const { return m_black; }
    const QStringList& WhiteList() const { return m_white; }

    // Appends an entry, surrounding white space removed; false (nothing
    // added) for a blank one. A blank entry would end its list early in
    // filter.dat and would match every address.
    bool AddToBlackList(const QString& entry);
    bool AddToWhiteList(const QString& entry);
    // Replaces a list (the list editors); blank entries are left out.
    void SetBlackList(const QStringList& entries);
    void SetWhiteList(const QStringList& entries);

    // Whether a list changed since the file was loaded or written: filter.dat
    // is written only then.
    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool changed) { m_bChanged = changed; }

    // What the loader reads in, as it stands (no change mark).
    void LoadBlackList(const QStringList& entries) { m_black = entries; }
    void LoadWhiteList(const QStringList& entries) { m_white = entries; }

private:
    static bool Append(QStringList& list, const QString& entry);
    void Replace(QStringList& list, const QStringList& entries);

    QStringList m_black;
    QStringList m_white;
    bool m_bChanged = false;
};

#pragma once

// Site group files (.sgp): one command line per line, normally the address of
// one site. Opening a group runs every line, each in its own site; the
// session snapshots (lastsession.sgp, autosave.sgp, b4closeall.sgp) use the
// same format.

#include <QString>
#include <QStringList>

#include "app/AppInterfaces.h"

class CGroupFiles : public IGroupStore
{
public:
    explicit CGroupFiles(IMainFrame* frame) : m_pFrame(frame) {}

    // A group given by name lies in the Groups folder (also a relative name
    // with folders; "\" reads as "/"); an absolute path is used as it is.
    // Without an extension it gets ".sgp".
    static QString ResolveGroupPath(const QString& nameOrPath);
    // The address a site is saved as: a local file becomes its path, a
    // rendered feed page the "rss" form of its feed's address.
    static QString DisplayedAddress(const QString& url);

    // Runs each line in file order, each after the first in a new blank site
    // (an empty line too), as opening a group does.
    static void RunLines(IMainFrame* frame, const QStringList& lines);
    // The group's lines, each trimmed, empty ones included; false when the
    // file cannot be read.
    static bool ReadGroupLines(const QString& path, QStringList* lines);
    // "Can't open <path>!" as an error message.
    static void ReportCantOpen(const QString& path);

    int OpenGroupFile(const QString& path, bool reportErrors) override;
    void OpenGroup(const QString& nameOrPath) override;
    // Sites showing nothing or an about: page are left out. With nothing to
    // write the file stays as it is (the session snapshots are removed);
    // false when the file could not be written or removed.
    bool SaveOpenSites(const QString& path, bool quiet) override;

private:
    IMainFrame* m_pFrame;
};

#pragma once

// Site group files (.sgp): one command line per line, normally the address of
// one site. Opening a group runs every line, each in its own site; the
// session snapshots (lastsession.sgp, autosave.sgp) use the same format.

#include <QString>
#include <QStringList>

#include "app/AppInterfaces.h"

class CGroupFiles : public IGroupStore
{
public:
    explicit CGroupFiles(IMainFrame* frame) : m_pFrame(frame) {}

    // A group given by name: without a folder it lies in the data folder's
    // Groups/; without an extension it gets ".sgp".
    static QString ResolveGroupPath(const QString& nameOrPath);
    // The address a site is saved as: a local file becomes its path.
    static QString DisplayedAddress(const QString& url);

    int OpenGroupFile(const QString& path) override;
    void OpenGroup(const QString& nameOrPath) override;
    // Sites showing nothing or an about: page are left out; false when the
    // file could not be written or removed.
    bool SaveOpenSites(const QString& path) override;

private:
    IMainFrame* m_pFrame;
};

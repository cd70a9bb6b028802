#pragma once

// Search engines made by the user from pages: extraction from the search
// form of the page ("Extract Search Engine Data...") and installation of an
// engine file from the maker's catalogue, plus "Search In Current Site...".
// The page view calls the two ISearchEngines members: CaptureSearchForm when
// it cancelled the submission of a site in extraction mode, InstallEngine
// when it cancelled a top-level navigation to a catalogue engine file.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include "view/ViewServices.h"

class CCommandMap;
class CCommandRunner;
class CCorvaneView;
class ICommandHost;

class CSearchEngineService : public QObject, public ISearchEngines
{
    Q_OBJECT
public:
    static constexpr int kCaptureBoundMs = 10000;

    explicit CSearchEngineService(ICommandHost& host, QObject* parent = nullptr);

    // Extraction (33016) from the form of the focused field in `view`.
    void ExtractSearchEngine(CCorvaneView* view);
    // How long extraction mode waits for the submission.
    void SetCaptureBound(int milliseconds) { m_bound.setInterval(milliseconds); }

    bool CaptureSearchForm(const QByteArray& postData, const QString& url) override;
    bool InstallEngine(const QString& url) override;
    // Search In Current Site (33155) for the page at `pageUrl`: nothing
    // unless it is an http or https page.
    void SearchInSite(const QString& pageUrl);

    // Opens the definition dialog (280) with an extracted engine; the
    // default shows it without blocking and deletes it when closed.
    std::function<void(const QString& address, bool post, bool utf8Line)> defineEngine;
    // Downloads an engine file; the default is the progress dialog's download.
    std::function<bool(const QString& url, const QString& file)> download;
    // Asks for a line of text; false after Cancel. The default is the
    // program's input box.
    std::function<bool(const QString& prompt, QString* answer)> askLine;

    static QString ExtractHint();

    // Registers 33016 and 33155 (enabled while the active page is http or
    // https) for the runner's active site.
    static void RegisterCommands(CCommandMap& commands, CCommandRunner& runner,
                                 CSearchEngineService& service);

private:
    void EndExtraction(bool failed);

    ICommandHost& m_host;
    QPointer<CCorvaneView> m_pView;
    QTimer m_bound;
};

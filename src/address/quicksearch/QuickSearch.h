#pragma once

// Runs quick searches: an engine file and a keyword become one web request.
// The result only ever opens an http or https address: a GET result goes to
// ICommandHost::OpenUrl exactly as built, a POST to the host's target site;
// it never passes the command runner, so an engine file cannot run commands,
// scripts or local files.

#include <QString>

#include <functional>

#include "address/CommandHost.h"

class CQuickSearch : public IQuickSearch
{
public:
    explicit CQuickSearch(ICommandHost& host);

    // Asks for a line of text; false after Cancel. The default shows the
    // program's input box.
    using LineAsker =
        std::function<bool(const QString& prompt, const QString& caption, QString* answer)>;
    void SetLineAsker(LineAsker asker) { m_askLine = std::move(asker); }
    // The host of the active page ($site). The default reads the active site
    // of the host.
    void SetActiveHostSource(std::function<QString()> source) { m_activeHost = std::move(source); }
    // Opens the personal information dialog; empty until it exists.
    void SetPersonalInfoEditor(std::function<void()> editor)
    {
        m_editPersonalInfo = std::move(editor);
    }

    // 1 after a request was sent, 0 for an empty path, -1 when the engine file
    // is missing, the keyword prompt was cancelled or the address refused.
    int QuickSearch(const QString& enginePath, const QString& keyword) override;
    // Builds and sends the request; false when the result is no web address.
    bool SubmitSearch(const QString& urlTemplate, const QString& keyword, bool post, bool utf8);

    static QString NotWebAddressMessage();

private:
    QString ActiveHost() const;

    ICommandHost& m_host;
    LineAsker m_askLine;
    std::function<QString()> m_activeHost;
    std::function<void()> m_editPersonalInfo;
};

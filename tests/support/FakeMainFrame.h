/*
 * Stands in for the main frame behind IMainFrame: most site and window operations append a short
 * text to calls, so a test can compare the whole sequence with an expected list. The visible and
 * minimized flags are the window state that the code under test reads back, and sites is what
 * OpenSiteAddresses reports.
 */
#pragma once

// A main frame for tests: records every site operation in order ("run a",
// "open x", "target y", "blank", ...) and keeps a window state.

#include <QStringList>

#include "app/AppInterfaces.h"
#include "app/AutoNewOverride.h"
#include "app/Settings.h"

class CFakeMainFrame : public IMainFrame
{
public:
    void NewSite() override { calls << QStringLiteral("new"); }
    void OpenUrl(const QString& url) override { calls << QStringLiteral("open ") + url; }
    void NavigateTargetSite(const QString& url) override
    {
        calls << QStringLiteral("target ") + url;
    }
    void OpenInNewBlankSite(const QString& url) override
    {
        calls << QStringLiteral("blank ") + url;
    }
    void NewBlankSite() override { calls << QStringLiteral("blank"); }
    QStringList OpenSiteAddresses() const override { return sites; }
    void RunCommandLines(const QString& text) override { calls << QStringLiteral("run ") + text; }
    void ExecuteCommand(const QString& line) override
    {
        // Records the number EffectiveAutoNew returns at the moment of the call, so a test sees
        // under which auto-new value each command ran.
        calls << QStringLiteral("exec ") + line + QStringLiteral(" autonew=") +
                     QString::number(EffectiveAutoNew());
    }
    void CloseAllSites(bool exiting) override
    {
        calls << (exiting ? QStringLiteral("closeall exiting") : QStringLiteral("closeall"));
    }
    void SetQuickSearchCue(const QString& text) override { calls << QStringLiteral("cue ") + text; }
    bool IsFrameVisible() const override { return visible; }
    bool IsFrameMinimized() const override { return minimized; }
    // Shows without recording a call and leaves minimized as it was, unlike RestoreFrame.
    void ShowFrame(bool, bool) override { visible = true; }
    void RestoreFrame() override
    {
        calls << QStringLiteral("restore");
        visible = true;
        minimized = false;
    }
    void HideFrame() override
    {
        calls << QStringLiteral("hide");
        visible = false;
    }
    void BringFrameForward() override { calls << QStringLiteral("forward"); }
    void RequestClose() override { calls << QStringLiteral("close request"); }

    // Appended in call order and never cleared here; a test resets it itself when it needs a fresh
    // sequence.
    QStringList calls;
    QStringList sites;
    bool visible = true;
    bool minimized = false;
};

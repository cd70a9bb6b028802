#pragma once

// The quick-search tests' fixture: temporary program and data folders with
// default settings, a recording host and a quick search over it.

#include <QDir>
#include <QTemporaryDir>

#include "../address/RecordingHost.h"
#include "CorvaneTest.h"
#include "address/quicksearch/QuickSearch.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

namespace QuickSearchTests {

// Temporary program and data folders with default settings, a recording
// host and a quick search over it.
struct CSearchFixture
{
    CSearchFixture() : quickSearch(host)
    {
        QDir().mkpath(root.path() + QStringLiteral("/program"));
        QDir().mkpath(root.path() + QStringLiteral("/data/QuickSearch"));
        SetProgramFolderOverride(root.path() + QStringLiteral("/program"));
        SetDataFolderOverride(root.path() + QStringLiteral("/data"));
        CRegistry::SetInstanceFolder(root.path() + QStringLiteral("/registry"));
        ResetSettingsStore();
        AppSettings().Clear();
        SetLegacyCodePage(QStringLiteral("windows-1252"));
        quickSearch.SetLineAsker(
            [this](const QString& prompt, const QString& caption, QString* answer) {
                host.calls << QStringLiteral("Ask(%1|%2)").arg(caption, prompt);
                *answer = inputAnswer;
                return inputOk;
            });
        quickSearch.SetActiveHostSource([this] { return activeHost; });
    }
    ~CSearchFixture()
    {
        SetLegacyCodePage(QStringLiteral("windows-1252"));
        ResetSettingsStore();
        AppSettings().Clear();
        CRegistry::SetInstanceFolder(QString());
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }
    QString Path(const QString& relative) const
    {
        return root.path() + QLatin1Char('/') + relative;
    }
    QString Engine(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = Path(QStringLiteral("data/QuickSearch/") + relative);
        CorvaneTest::WriteTestFile(path, bytes);
        return path;
    }

    QTemporaryDir root;
    CRecordingHost host;
    CQuickSearch quickSearch;
    QString inputAnswer;
    bool inputOk = true;
    QString activeHost;
};

}  // namespace QuickSearchTests

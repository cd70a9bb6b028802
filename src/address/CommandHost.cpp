/*
 * Gives ICommandHost its default prompter and target site, an alias lookup that never matches, and
 * one shared object whose handlers all refuse. Each refusal writes a single line to the error log
 * naming the handler and the path or name, returns -1, and opens nothing.
 */
#include "address/CommandHost.h"

#include "app/ErrorLog.h"
#include "platform/Prompter.h"

namespace {

// CR and LF both become spaces so a multi-line command stays on one log line; for example "a\r\nb"
// is logged as "a  b". Callers pass the -1 on as a failed command.
int Refuse(const char* handler, const QString& what)
{
    // One line per refusal, whatever the command text holds.
    QString shown = what;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    ReportError(QStringLiteral("%1 is not available: %2").arg(QLatin1String(handler), shown),
                ReportLogOnly);
    return -1;
}

}  // namespace

CPrompter& ICommandHost::Prompter()
{
    return CPrompter::Current();
}

QObject* ICommandHost::TargetSite()
{
    QObject* site = ActiveSite();
    return site ? site : NewBlankSite();
}

QString CNoAliases::LookupAlias(const QString& text)
{
    Q_UNUSED(text);
    return QString();
}

int CMissingHandlers::QuickSearch(const QString& enginePath, const QString& keyword)
{
    Q_UNUSED(keyword);
    return Refuse("Quick search", enginePath);
}

int CMissingHandlers::OpenGroupFile(const QString& path, bool reportErrors)
{
    Q_UNUSED(reportErrors);
    return Refuse("Opening a site group", path);
}

int CMissingHandlers::OpenGroup(const QString& nameOrPath)
{
    return Refuse("Opening a site group", nameOrPath);
}

int CMissingHandlers::RunAutoLoginEntry(const QString& nameOrPath)
{
    return Refuse("AutoLogin", nameOrPath);
}

int CMissingHandlers::RunUploadJob(const QString& path)
{
    return Refuse("Upload job", path);
}

int CMissingHandlers::RunScriptFile(const QString& path)
{
    return Refuse("Running a script file", path);
}

CMissingHandlers& CMissingHandlers::Instance()
{
    // A function-local static, built on first use. The runner falls back to this one object
    // whenever a handler pointer is null.
    static CMissingHandlers handlers;
    return handlers;
}

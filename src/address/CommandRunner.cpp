/*
 * Turns text that is typed, picked from the address list, pasted or sent by another program into
 * actions. Each line is cleaned and checked as a local file by extension. It is then replaced by
 * "last" or an alias, matched against the special-folder keywords, and finally dispatched on its
 * first word to AutoLogin, web search, site groups, scripts, quick search or the host's OpenUrl.
 * Any handler left null in m_handlers falls back to the shared CMissingHandlers object. Command
 * files feed their lines back through RunCommandLines, and m_runningCommandFiles holds the
 * canonical paths of those running so that none runs inside itself.
 */
#include "address/CommandRunner.h"

#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "address/MenuPath.h"
#include "app/ErrorLog.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "favorites/InternetShortcut.h"
#include "language/Translate.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/SpecialFolder.h"

namespace {

// Pairs a lower-case keyword with the csidl number handed to SpecialFolderPath; a long and a short
// keyword may share one number.
struct CFolderKeyword
{
    const char* keyword;
    int csidl;
};

// Searched in this order; "progam files" is the keyword as it has always been.
const CFolderKeyword kFolderKeywords[] = {
    {"my computer", 17},
    {"mycom", 17},
    {"desktop", 0},
    {"control panel", 3},
    {"ctrl", 3},
    {"startup", 7},
    {"favorites", 6},
    {"history", 34},
    {"my documents", 5},
    {"mydoc", 5},
    {"recent documents", 8},
    {"recdoc", 8},
    {"my profile", 40},
    {"myprof", 40},
    {"network neighborhood", 18},
    {"nethood", 18},
    {"cache", 32},
    {"cookies", 33},
    {"printers", 4},
    {"progam files", 38},
    {"prog", 38},
    {"windows", 36},
    {"system", 37},
    {"start menu", 11},
    {"smenu", 11},
    {"common start menu", 22},
    {"csmenu", 22},
    {"common startup", 24},
    {"cstartup", 24},
    {"recycle bin", 10},
    {"recbin", 10},
    {"my pictures", 39},
    {"mypic", 39},
};

// Ties a menu command id to the keyword line ExecuteCommand runs for it and to its untranslated
// menu text. Each keyword here also appears in kFolderKeywords; a keyword that did not would be
// dispatched on its first word instead.
struct CFolderCommand
{
    int id;
    const char* keyword;  // the command line it runs
    const char* name;     // its menu text, before translation
};

// Found by a linear scan on id. Id 32927 is absent, so it is the table, not the id range, that
// decides which ids are folder commands.
const CFolderCommand kFolderCommands[] = {
    {32917, "my computer", "My Computer"},
    {32918, "desktop", "Desktop"},
    {32919, "ctrl", "Control Panel"},
    {32920, "system", "System Folder"},
    {32921, "recbin", "Recycle Bin"},
    {32922, "cookies", "Cookies"},
    {32923, "favorites", "Favorites"},
    {32924, "history", "History"},
    {32925, "cache", "Internet Cache"},
    {32926, "my documents", "My Documents"},
    {32928, "nethood", "Network Neighborhood"},
    {32929, "printers", "Printers"},
    {32930, "myprof", "My Profile"},
    {32931, "recdoc", "Recent Documents"},
    {32932, "windows", "Windows Folder"},
    {32933, "startup", "Startup"},
    {32934, "cstartup", "Common Startup"},
    {32935, "smenu", "Start Menu"},
    {32936, "prog", "Program Files"},
    {32937, "csmenu", "Common Start Menu"},
    {32938, "mypic", "My Pictures"},
};

// Asked only between lines of a multi-line run, and passed to the prompter without Translate.
const char kFailedQuestion[] =
    "The last command has failed.\nDo you want to continue executing the rest commands?";

// Only these characters make a word that completion may turn into a host.
bool IsCompletableWord(const QString& text)
{
    // Only ASCII letters, digits, "_" and "-" pass. "news" completes, but "news.com" and "my news"
    // do not.
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok) {
            return false;
        }
    }
    // "localhost" passes the character test but is left alone, in line with LooksLikeAddress,
    // which counts it as an address.
    return text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
}

// "$Links" stands for the links folder; a "\" written after it in a stored
// path is a folder separator.
QString ExpandLinksFolder(const QString& path)
{
    // Text before the first "$Links" keeps its backslashes. After it, every "\" becomes "/" and
    // any further "$Links" is expanded too. For example, "$Links\News\a.url" with links folder
    // "/home/u/Links/" gives "/home/u/Links/News/a.url".
    const QLatin1String marker("$Links");
    const qsizetype at = path.indexOf(marker);
    if (at < 0) {
        return path;
    }
    QString links = GetLinksFolder();
    // Trailing slashes are cut so the "/" that follows "$Links" in the stored path is not doubled.
    while (links.endsWith(QLatin1Char('/'))) {
        links.chop(1);
    }
    QString result = path.left(at);
    QString tail = path.mid(at);
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    tail.replace(marker, links);
    return result + tail;
}

bool IsReadableFile(const QString& path)
{
    // A directory or an unreadable file fails here, so the file openers below return -1 before
    // reading anything.
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// Runs `body` with the effective "AutoNew" overridden, restoring it on every
// way out.
class CAutoNewScope
{
public:
    // The push in the constructor and the pop in the destructor keep the host's override stack
    // balanced on every exit from the scope. Copying is deleted so no second pop can happen.
    CAutoNewScope(ICommandHost& host, int value) : m_host(host)
    {
        m_host.PushAutoNewOverride(value);
    }
    ~CAutoNewScope() { m_host.PopAutoNewOverride(); }
    CAutoNewScope(const CAutoNewScope&) = delete;
    CAutoNewScope& operator=(const CAutoNewScope&) = delete;

private:
    ICommandHost& m_host;
};

}  // namespace

CCommandRunner::CCommandRunner(ICommandHost& host) : m_host(host) {}

// A null alias handler means no alias ever matches; there is no CMissingHandlers fallback for
// aliases.
QString CCommandRunner::LookupAlias(const QString& text) const
{
    return m_handlers.aliases ? m_handlers.aliases->LookupAlias(text) : QString();
}

IQuickSearch& CCommandRunner::QuickSearchHandler() const
{
    // This getter and those below return the configured handler, or the matching base of the
    // shared CMissingHandlers when the pointer is null. The static_cast picks that base out of the
    // object's several interfaces.
    return m_handlers.quickSearch ? *m_handlers.quickSearch
                                  : static_cast<IQuickSearch&>(CMissingHandlers::Instance());
}

IGroupOpener& CCommandRunner::Groups() const
{
    return m_handlers.groups ? *m_handlers.groups
                             : static_cast<IGroupOpener&>(CMissingHandlers::Instance());
}

IAutoLogin& CCommandRunner::AutoLogin() const
{
    return m_handlers.autoLogin ? *m_handlers.autoLogin
                                : static_cast<IAutoLogin&>(CMissingHandlers::Instance());
}

IUploadJobs& CCommandRunner::UploadJobs() const
{
    return m_handlers.uploadJobs ? *m_handlers.uploadJobs
                                 : static_cast<IUploadJobs&>(CMissingHandlers::Instance());
}

IScriptFiles& CCommandRunner::Scripts() const
{
    return m_handlers.scripts ? *m_handlers.scripts
                              : static_cast<IScriptFiles&>(CMissingHandlers::Instance());
}

// --- Completion -------------------------------------------------------------------

QString CCommandRunner::CompleteAddress(const QString& text, Qt::KeyboardModifiers modifiers) const
{
    // Aliases and special-folder keywords must reach ExecuteCommand unchanged, so both return
    // before any completion pattern is applied.
    if (!LookupAlias(text).isEmpty()) {
        return text;
    }
    // Exactly as typed: "Desktop" is completed like any other word.
    if (SpecialFolderCsidl(text) >= 0) {
        return text;
    }
    if (!IsCompletableWord(text)) {
        return text;
    }
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const CSettings& settings = AppSettings();
    QString name = QStringLiteral("EnterComplete");
    // Ctrl and Shift get their own patterns only while ShiftCtrlAutocomplete is nonzero; otherwise
    // every modifier uses EnterComplete.
    if ((ctrl || shift) && settings.Int(QStringLiteral("ShiftCtrlAutocomplete")) != 0) {
        if (ctrl && shift) {
            name = QStringLiteral("CtrlShiftComplete");
        } else if (ctrl) {
            name = QStringLiteral("CtrlComplete");
        } else {
            name = QStringLiteral("ShiftComplete");
        }
    }
    QString completed = settings.String(name);
    if (completed.isEmpty() || !completed.contains(QLatin1Char('*'))) {
        return text;
    }
    completed.replace(QLatin1Char('*'), text);
    return completed;
}

// --- Running ----------------------------------------------------------------------

int CCommandRunner::RunCommandLines(const QString& text)
{
    // The split drops empty lines, but a line of spaces is still run and returns 0.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // A CR LF text keeps no CR in what is searched.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const int result = ExecuteCommand(line);
        // No question follows the last line, or a line that returned 0. Any answer but Yes drops
        // the remaining lines.
        if (result < 0 && i + 1 < lines.size()) {
            const PromptResult answer = m_host.Prompter().Message(
                QLatin1String(kFailedQuestion), PromptButtons::YesNo, PromptIcon::Question);
            if (answer != PromptResult::Yes) {
                break;
            }
        }
    }
    // The result is 1 whatever the lines returned, so a command file run through here never fails
    // because of its lines.
    return 1;
}

int CCommandRunner::ExecuteCommand(const QString& typed)
{
    QString text = typed;
    // Every "%1" and every double quote are removed before trimming, so quoted paths arrive bare:
    // "\"/tmp/a.url\" %1" becomes "/tmp/a.url".
    text.remove(QLatin1String("%1"));
    text.remove(QLatin1Char('"'));
    text = text.trimmed();
    if (text.isEmpty()) {
        return 0;
    }

    // A nonzero result ends the command. A 0 (no extension, or one without a handler) lets the
    // path go on to be treated as an address.
    if (IsLocalFilePath(text)) {
        const int result = OpenFileByType(text);
        if (result != 0) {
            return result;
        }
    }

    // The search keyword is the text as received only while "last" and the
    // alias table leave the command as it was.
    bool replaced = false;
    // "last" runs the previous command without becoming the new last command. Other text is
    // remembered before alias expansion, so "last" after an alias expands that alias again. With
    // no earlier command the text becomes empty, and 0 is returned at the first-word check.
    if (text.compare(QLatin1String("last"), Qt::CaseInsensitive) == 0) {
        text = m_strLastCommand;
        replaced = true;
    } else {
        m_strLastCommand = text;
    }
    const QString alias = LookupAlias(text);
    if (!alias.isEmpty()) {
        text = alias;
        replaced = true;
    }

    // The folder check runs after alias expansion, so an alias may stand for a keyword such as
    // "desktop". A 0 means the text is no keyword.
    const int folder = OpenSpecialFolder(text);
    if (folder != 0) {
        return folder;
    }

    // The first word ends at the first white space and is lowered. For example, "Google qt
    // threads" gives "google", with "qt threads" as the rest.
    const QString command = text.trimmed();
    qsizetype end = 0;
    while (end < command.size() && !command.at(end).isSpace()) {
        ++end;
    }
    const QString firstWord = command.left(end).toLower();
    if (firstWord.isEmpty()) {
        return 0;
    }
    const QString rest = command.mid(end).trimmed();

    int result = 1;
    if (firstWord == QLatin1String("autologin")) {
        result = AutoLogin().RunAutoLoginEntry(rest);
    } else if (firstWord == QLatin1String("google")) {
        m_host.OpenUrl(WebSearchQueryAddress() + rest);
    } else if (firstWord == QLatin1String("opengroup")) {
        result = Groups().OpenGroup(rest);
    } else if (firstWord == QLatin1String("script")) {
        result = Scripts().RunScriptFile(rest);
    } else {
        const CSettings& settings = AppSettings();
        const QString engine = settings.String(QStringLiteral("AutoSearchEnginePath"));
        // When the first word looks like an address, or AutoSearch is not 1, or no engine path is
        // set, the whole text, not just its first word, goes to OpenUrl.
        if (!LooksLikeAddress(firstWord) && settings.Int(QStringLiteral("AutoSearch")) == 1 &&
            !engine.isEmpty()) {
            result = QuickSearchHandler().QuickSearch(engine, replaced ? text : typed);
        } else {
            m_host.OpenUrl(text);
        }
    }
    // Zero and positive results become 1. Negative ones pass through for RunCommandLines to ask
    // about.
    return result < 0 ? result : 1;
}

int CCommandRunner::RunExternalCommand(const QString& text)
{
    // The setting is read again on each call, and the scope pops the override as ExecuteCommand
    // returns.
    CAutoNewScope scope(m_host, AppSettings().Int(QStringLiteral("OpenExtLinksInNewWin")));
    return ExecuteCommand(text);
}

// --- Files ------------------------------------------------------------------------

int CCommandRunner::OpenFileByType(const QString& path)
{
    QString local = ExpandLinksFolder(path);
    if (local.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) {
        local = QUrl(local).toLocalFile();
    }
    const QString name = local.mid(local.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot returns 0, as does an unknown extension at the end. ExecuteCommand then
    // treats the text as an address.
    if (dot < 0) {
        return 0;
    }
    const QString extension = name.mid(dot + 1).toLower();

    if (extension == QLatin1String("sgp")) {
        // Each handler's own result is returned: -1 counts as a failed line, and 0 lets the path
        // fall through to the address dispatch.
        return Groups().OpenGroupFile(local, true);
    }
    if (extension == QLatin1String("qseg")) {
        return QuickSearchHandler().QuickSearch(local, QStringLiteral("PromptForInput"));
    }
    if (extension == QLatin1String("atlg")) {
        return AutoLogin().RunAutoLoginEntry(local);
    }
    if (extension == QLatin1String("cvjb")) {
        return UploadJobs().RunUploadJob(local);
    }
    if (extension == QLatin1String("js")) {
        return Scripts().RunScriptFile(local);
    }
    if (extension == QLatin1String("vbs")) {
        // No VBScript engine exists here: the run fails without a message.
        return -1;
    }
    if (extension == QLatin1String("url")) {
        return OpenShortcutFile(local);
    }
    if (extension == QLatin1String("cvcm")) {
        return RunCommandFile(local);
    }
    if (extension == QLatin1String("mnit")) {
        return RunMenuFile(local);
    }
    return 0;
}

int CCommandRunner::OpenShortcutFile(const QString& path)
{
    // An unreadable file and a shortcut without a URL both give -1; an opened URL gives 1.
    if (!IsReadableFile(path)) {
        return -1;
    }
    const QString url = ReadShortcutUrl(path);
    if (url.isEmpty()) {
        return -1;
    }
    m_host.OpenUrl(url);
    return 1;
}

int CCommandRunner::RunCommandFile(const QString& path)
{
    if (!IsReadableFile(path)) {
        return -1;
    }
    // A command file that runs itself, directly or through others, would
    // never end.
    const QString key = QFileInfo(path).canonicalFilePath();
    // The canonical path makes two spellings of one file the same key. The key is held only while
    // the file runs, so the same file may run again later, just not inside itself.
    if (m_runningCommandFiles.contains(key)) {
        ReportError(QStringLiteral("Command file runs itself, skipped: %1").arg(path));
        return -1;
    }
    bool ok = false;
    const QString text = ReadTextFile(path, QString(), &ok);
    if (!ok) {
        return -1;
    }
    // The key is inserted only after a successful read, so a failed read leaves the set as it was.
    m_runningCommandFiles.insert(key);
    RunCommandLines(text);
    m_runningCommandFiles.remove(key);
    return 1;
}

int CCommandRunner::RunMenuFile(const QString& path)
{
    if (!IsReadableFile(path)) {
        return -1;
    }
    bool ok = false;
    const QString text = ReadTextFile(path, QString(), &ok);
    if (!ok) {
        return -1;
    }
    // With no menu attached, nothing is posted and 0 is returned, so ExecuteCommand goes on to
    // treat the path as an address.
    if (!m_pMenu) {
        return 0;
    }
    const int id = ResolveMenuPath(*m_pMenu, MenuPathLabels(text));
    // Only an id above 0 is posted; a zero or negative id from ResolveMenuPath is returned as it
    // is.
    if (id > 0) {
        m_host.PostCommand(id);
    }
    return id;
}

// --- Special folders --------------------------------------------------------------

int CCommandRunner::SpecialFolderCsidl(const QString& keyword)
{
    // An exact, case-sensitive match in table order. OpenSpecialFolder lowers the text first;
    // CompleteAddress does not.
    for (const CFolderKeyword& entry : kFolderKeywords) {
        if (keyword == QLatin1String(entry.keyword)) {
            return entry.csidl;
        }
    }
    return -1;
}

int CCommandRunner::OpenSpecialFolder(const QString& text)
{
    const QString keyword = text.toLower();
    const int csidl = SpecialFolderCsidl(keyword);
    if (csidl < 0) {
        return 0;
    }
    const QString folder = SpecialFolderPath(csidl);
    // A keyword whose folder path is empty or not a directory on this system is a failed command
    // (-1), after a message naming the lowered keyword.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_host.Prompter().Message(
            Translate(QStringLiteral("The folder \"%1\" does not exist on this system."))
                .arg(keyword),
            PromptButtons::Ok, PromptIcon::Information);
        return -1;
    }
    m_host.OpenUrl(QUrl::fromLocalFile(folder).toString());
    return 1;
}

QString CCommandRunner::SpecialFolderCommandKeyword(int id)
{
    // An id missing from kFolderCommands gives an empty string, which RunSpecialFolderCommand
    // reads as "not a folder command".
    for (const CFolderCommand& entry : kFolderCommands) {
        if (entry.id == id) {
            return QLatin1String(entry.keyword);
        }
    }
    return QString();
}

QString CCommandRunner::SpecialFolderCommandName(int id)
{
    for (const CFolderCommand& entry : kFolderCommands) {
        if (entry.id == id) {
            return QLatin1String(entry.name);
        }
    }
    return QString();
}

bool CCommandRunner::RunSpecialFolderCommand(int id)
{
    const QString keyword = SpecialFolderCommandKeyword(id);
    if (keyword.isEmpty()) {
        return false;
    }
    // The command's result is ignored. True only says the id is a folder command, even if the
    // folder turned out to be missing.
    ExecuteCommand(keyword);
    return true;
}

// --- Entry points -----------------------------------------------------------------

void CCommandRunner::RunEnter(Qt::KeyboardModifiers modifiers)
{
    RunEnter(m_host.AddressText(), modifiers);
}

void CCommandRunner::RunEnter(const QString& boxText, Qt::KeyboardModifiers modifiers)
{
    // The quick-search bar and the XML toolbars take Enter while they hold
    // the focus.
    for (const EnterHook& hook : m_handlers.quickSearchEnterHooks) {
        // Empty hooks are skipped, and the first hook that returns true takes the key, so no later
        // hook or command runs.
        if (hook && hook()) {
            return;
        }
    }
    for (const EnterHook& hook : m_handlers.toolbarEnterHooks) {
        if (hook && hook()) {
            return;
        }
    }
    const QString text = boxText.trimmed();
    // The trimmed text goes back into the box before completion, so the box shows what was typed,
    // not the completed address.
    m_host.SetAddressText(text);
    const QString completed = CompleteAddress(text, modifiers);
    RunCommandLines(completed);
    // An empty box runs nothing and adds nothing to the list.
    if (!completed.isEmpty()) {
        m_host.AddToAddressList(StripTrailingSeparator(completed));
    }
}

void CCommandRunner::RunPickedEntry(const QString& text)
{
    // The entry is removed before running and added back afterwards, so it is not listed twice.
    m_host.RemoveFromAddressList(text);
    RunCommandLines(text);
    const QString entry = StripTrailingSeparator(text.trimmed());
    if (!entry.isEmpty()) {
        m_host.AddToAddressList(entry);
    }
}

void CCommandRunner::RunOpenDialogText(const QString& text, Qt::KeyboardModifiers modifiers)
{
    // Unlike RunEnter, this text is not trimmed, not written to the box and not added to the
    // address list.
    if (text.isEmpty()) {
        return;
    }
    RunCommandLines(CompleteAddress(text, modifiers));
}

bool CCommandRunner::CanPasteAndGo(const QMimeData* clipboard)
{
    // Only checks that text is present. PasteAndGo may still find that text empty and run nothing.
    return clipboard && clipboard->hasText();
}

void CCommandRunner::PasteAndGo(const QMimeData* clipboard)
{
    if (!clipboard) {
        m_host.Prompter().Message(Translate(QStringLiteral("Cannot open the clipboard.")),
                                  PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    // Each clipboard line runs as its own command, with the failure question between lines.
    const QString text = clipboard->text();
    if (!text.isEmpty()) {
        RunCommandLines(text);
    }
}

void CCommandRunner::SearchTheWeb()
{
    // The web-search home text runs as a command line, so it passes through aliases, folders and
    // dispatch like typed text.
    RunCommandLines(WebSearchHome());
}

void CCommandRunner::GoHome()
{
    // With an about:blank start page the active site is left alone, but the secondary pages still
    // open.
    if (StartPage().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) != 0) {
        QPointer<QObject> active = m_host.ActiveSite();
        if (active) {
            m_host.GoHome(active);
        }
    }
    const QStringList secondary = CRegistry::Instance().GetMultiString(
        RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
        QStringLiteral("Secondary Start Pages"));
    // Each entry gets a new blank site. An empty entry still makes a site but navigates it
    // nowhere.
    for (const QString& page : secondary) {
        QPointer<QObject> site = m_host.NewBlankSite();
        if (site && !page.isEmpty()) {
            m_host.NavigateSite(site, page);
        }
    }
}

void CCommandRunner::GoHomeInNewSite()
{
    QPointer<QObject> site = m_host.CreateNewSite();
    if (site) {
        m_host.GoHome(site);
    }
}

// --- Text rules -------------------------------------------------------------------

bool CCommandRunner::IsLocalFilePath(const QString& text)
{
    return text.startsWith(QLatin1Char('/')) ||
           text.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive);
}

QString CCommandRunner::StripTrailingSeparator(const QString& text)
{
    // The separator is "\" if the text holds any backslash, else "/"; text with neither is
    // returned unchanged.
    QChar separator;
    if (text.contains(QLatin1Char('\\'))) {
        separator = QLatin1Char('\\');
    } else if (text.contains(QLatin1Char('/'))) {
        separator = QLatin1Char('/');
    } else {
        return text;
    }
    // A lone separator, or text that does not end with the chosen separator, is kept.
    if (text.size() == 1 || !text.endsWith(separator)) {
        return text;
    }
    // "http://", "file:///", "C:\": a scheme or drive followed by separators
    // only keeps its ending.
    qsizetype before = text.size() - 1;
    while (before > 0 && text.at(before - 1) == separator) {
        --before;
    }
    if (before > 0 && text.at(before - 1) == QLatin1Char(':')) {
        return text;
    }
    return text.left(text.size() - 1);
}

bool CCommandRunner::LooksLikeAddress(const QString& word)
{
    // ExecuteCommand passes the lowered first word. Any ":", "\", "/" or "." marks an address, as
    // in "example.com" or "c:", while "weather" is not one.
    if (word.isEmpty()) {
        return false;
    }
    for (const QChar c : word) {
        if (c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QLatin1Char('/') ||
            c == QLatin1Char('.')) {
            return true;
        }
    }
    return word.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

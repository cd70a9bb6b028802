#include "address/quicksearch/QuickSearch.h"

#include <QUrl>

#include "address/quicksearch/SearchEngine.h"
#include "app/ErrorLog.h"
#include "app/Settings.h"
#include "platform/Prompter.h"
#include "view/CorvaneView.h"
#include "view/download/InputBox.h"

namespace {

// Sent with every POST body. The trailing CRLF ends this single header line.
const char kPostHeaders[] = "Content-Type: application/x-www-form-urlencoded\r\n";

}  // namespace

CQuickSearch::CQuickSearch(ICommandHost& host) : m_host(host)
{
    // The default asker shows the input box with no parent and an empty starting text, and it
    // returns the box's own accept result.
    m_askLine = [](const QString& prompt, const QString& caption, QString* answer) {
        return AskInputBox(nullptr, prompt, QString(), answer, caption);
    };
}

QString CQuickSearch::NotWebAddressMessage()
{
    return QStringLiteral("The search engine's address is not a web address:\n");
}

QString CQuickSearch::ActiveHost() const
{
    // A source set with SetActiveHostSource takes priority over reading the host's active site.
    if (m_activeHost) {
        return m_activeHost();
    }
    const auto* view = qobject_cast<const CCorvaneView*>(m_host.ActiveSite());
    // Only a CCorvaneView active site yields a host. Any other object, or no site, gives empty
    // text for $site.
    return view ? QUrl(view->LocationURL()).host() : QString();
}

int CQuickSearch::QuickSearch(const QString& enginePath, const QString& keyword)
{
    // An empty path is reported and returns 0, unlike the other failures, which return -1.
    if (enginePath.isEmpty()) {
        ReportError(QStringLiteral("Empty quicksearch engine file path!"), ReportShowMessage);
        return 0;
    }
    CSearchEngine engine;
    if (!CSearchEngine::Read(ResolveEnginePath(enginePath), &engine)) {
        return -1;
    }
    QString word = keyword;
    // The literal keyword "PromptForInput" asks the user instead. Cancel or an empty answer ends
    // with -1 and sends nothing.
    if (word == QLatin1String("PromptForInput")) {
        QString answer;
        if (!m_askLine(QStringLiteral("Type Keyword Below:"),
                       QStringLiteral("Quick Search: ") + engine.name, &answer) ||
            answer.isEmpty()) {
            return -1;
        }
        word = answer;
    }
    return SubmitSearch(engine.url, word, engine.post, engine.utf8) ? 1 : -1;
}

bool CQuickSearch::SubmitSearch(const QString& urlTemplate, const QString& keyword, bool post,
                                bool utf8)
{
    QString location;
    if (urlTemplate.contains(QLatin1String("$location"))) {
        const QString city = GetString(QStringLiteral("AddrCity"));
        const QString zip = GetString(QStringLiteral("AddrZip"));
        // The offer to edit appears only when city and zip are both empty. The settings are read
        // again after the editor call, so values entered there are used. If nothing was entered,
        // the location is only its separators: ",, ".
        if (city.isEmpty() && zip.isEmpty()) {
            const PromptResult answer = m_host.Prompter().Message(
                QStringLiteral("You need input your location information to use this "
                               "feature.\nDo you wish to input it now?"),
                PromptButtons::OkCancel, PromptIcon::Question);
            if (answer == PromptResult::Ok && m_editPersonalInfo) {
                m_editPersonalInfo();
            }
        }
        // The location is built as street,city,state zip. For example, "1 Main St,Springfield,IL
        // 62701".
        location = GetString(QStringLiteral("AddrStreet")) + QLatin1Char(',') +
                   GetString(QStringLiteral("AddrCity")) + QLatin1Char(',') +
                   GetString(QStringLiteral("AddrState")) + QLatin1Char(' ') +
                   GetString(QStringLiteral("AddrZip"));
    }
    // The active host is looked up only when the template uses it.
    const QString host = urlTemplate.contains(QLatin1String("$site")) ? ActiveHost() : QString();
    const CSearchRequest request =
        BuildSearchRequest(urlTemplate, keyword, post, utf8, host, location);
    // The check runs on the built address, after every placeholder is filled, so the address
    // tested is the one that would be opened.
    if (!IsWebSearchAddress(request.url)) {
        // The address comes from a file of unknown origin: shown as plain
        // text, after the translated lead-in.
        CPromptRequest message;
        message.text = TranslatePromptText(NotWebAddressMessage()) + request.url;
        message.icon = PromptIcon::Error;
        message.pageText = true;
        m_host.Prompter().Ask(message);
        return false;
    }
    if (!post) {
        m_host.OpenUrl(request.url);
        return true;
    }
    // With no target site nothing is sent, but the result is still true.
    if (QObject* site = m_host.TargetSite()) {
        m_host.NavigateSite(site, request.url, QString::fromLatin1(kPostHeaders), request.body);
    }
    return true;
}

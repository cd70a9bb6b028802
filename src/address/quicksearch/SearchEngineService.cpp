/*
 * Turns a page's search form into an engine definition, installs engine files downloaded from the
 * catalogue, and runs site searches. Extraction is a handshake: ExtractSearchEngine marks the view
 * as capturing, starts the bound timer and loads page scripts that submit the form. The page view
 * then calls CaptureSearchForm with the cancelled submission, which reads the form's method and
 * data from the page and passes the built template and the page charset to defineEngine. m_pView
 * holds the view in extraction mode; the timer, the script check and CaptureSearchForm each end
 * it, and only the first of them finds it still set.
 */
#include "address/quicksearch/SearchEngineService.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include "address/CommandRunner.h"
#include "address/FileDialogFilter.h"
#include "address/quicksearch/EngineDialog.h"
#include "address/quicksearch/SearchEngine.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "favorites/FavoriteFolders.h"
#include "language/Translate.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"
#include "view/CorvaneView.h"
#include "view/download/DownloadWithProgress.h"
#include "view/download/InputBox.h"
#include "view/scripts/PageScripts.h"

namespace {
// The language argument of RunPageScript.
const QString kJavaScript = QStringLiteral("javascript");

// Called only from EndExtraction, and only when a view was still in extraction mode.
void ShowFailedExtraction(ICommandHost& host)
{
    host.Prompter().Message(QStringLiteral("Failed to extract search engine data!"),
                            PromptButtons::Ok, PromptIcon::Error);
}

// A message whose last part came from outside (a name, an address): shown
// as plain text after the translated parts.
void ShowWithOutsideText(ICommandHost& host, const QString& text, PromptIcon icon)
{
    CPromptRequest request;
    request.text = text;
    request.icon = icon;
    request.pageText = true;
    host.Prompter().Ask(request);
}

// Null when there is no active site or it is not a CCorvaneView, since qobject_cast then yields
// null; this is what disables Extract.
CCorvaneView* ActiveView(CCommandRunner& runner)
{
    return qobject_cast<CCorvaneView*>(runner.Host().ActiveSite());
}

bool IsWebPage(const QString& url)
{
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

// An empty string when there is no view, which IsWebPage rejects, so Search In Current Site is
// then disabled.
QString ActiveAddress(CCommandRunner& runner)
{
    const CCorvaneView* view = ActiveView(runner);
    return view ? view->LocationURL() : QString();
}
}  // namespace

CSearchEngineService::CSearchEngineService(ICommandHost& host, QObject* parent)
    : QObject(parent), m_host(host)
{
    // One shot per extraction: ExtractSearchEngine restarts it, which resets the bound, and
    // EndExtraction and CaptureSearchForm stop it.
    m_bound.setSingleShot(true);
    m_bound.setInterval(kCaptureBoundMs);
    // A page script may stop the submission: extraction mode then ends, so
    // a later navigation of the site is not taken for the engine.
    connect(&m_bound, &QTimer::timeout, this, [this] { EndExtraction(true); });
    defineEngine = [](const QString& address, bool post, bool utf8Line) {
        auto* dialog =
            new CEngineDefinitionDialog(address, post, utf8Line, QApplication::activeWindow());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    };
    download = [](const QString& url, const QString& file) {
        return DownloadWithProgress(
            url, file, Translate(QStringLiteral("Downloading file...")),
            DownloadOption::ThroughTempFile | DownloadOption::RefuseErrorPage);
    };
    // No parent window and an empty default answer.
    askLine = [](const QString& prompt, QString* answer) {
        return AskInputBox(nullptr, prompt, QString(), answer);
    };
}

QString CSearchEngineService::ExtractHint()
{
    return QStringLiteral(
        "Please ensure you have placed the blinking caret inside \nthe search input box before "
        "doing the automatic extraction. \nIf you have done so, click <OK> to continue. ");
}

void CSearchEngineService::ExtractSearchEngine(CCorvaneView* view)
{
    if (!view) {
        return;
    }
    // A setting of the loaded set: the exit save writes the value back.
    if (AppSettings().Int(QStringLiteral("AddSEConfirm")) == 1) {
        // Ticking "do not ask" turns the prompt off even when the answer is Cancel.
        CPromptRequest request;
        request.text = ExtractHint();
        request.buttons = PromptButtons::OkCancel;
        request.icon = PromptIcon::Information;
        request.offerDoNotAsk = true;
        const CPromptAnswer answer = m_host.Prompter().Ask(request);
        if (answer.doNotAskAgain) {
            AppSettings().SetInt(QStringLiteral("AddSEConfirm"), 0);
        }
        // Any answer but OK leaves the current extraction state as it was.
        if (answer.button != PromptResult::Ok) {
            return;
        }
    }
    // Only one view captures at a time: moving to another view turns off the earlier view's flag,
    // so its later submission is not taken.
    if (m_pView && m_pView != view) {
        m_pView->m_bCaptureSearchForm = false;
    }
    m_pView = view;
    view->m_bCaptureSearchForm = true;
    m_bound.start();
    // The callbacks hold a guarded pointer, so a view closed meanwhile reads as null instead of
    // dangling.
    QPointer<CCorvaneView> target(view);
    const CPageScripts scripts(view->Control());
    // Runs after the scripts have loaded: an empty retExtractSearchEngine counts as failure, but
    // only while this same view is still the one capturing, so a capture that came first is not
    // undone.
    const auto check = [this, target, scripts] {
        scripts.GetPageVariableText(QStringLiteral("retExtractSearchEngine"),
                                    [this, target](const QString& result) {
                                        if (result.isEmpty() && target && m_pView == target &&
                                            target->m_bCaptureSearchForm) {
                                            EndExtraction(true);
                                        }
                                    });
    };
    // An earlier run's answer must not count for this one.
    scripts.RunPageScript(
        QStringLiteral("delete document.body.retExtractSearchEngine;"), true, kJavaScript,
        QString(), [scripts, check](bool) {
            // The three steps run in order, each started from the previous step's callback: clear
            // the old variable, load SubmitForm, load ExtractSearchEngine, then check; a step's
            // bool result is ignored, so the chain goes on even after a failed step.
            scripts.LoadPageScript(
                QStringLiteral("SubmitForm"), true, QString(), [scripts, check](bool) {
                    scripts.LoadPageScript(QStringLiteral("ExtractSearchEngine"), true, QString(),
                                           [check](bool) { check(); });
                });
        });
}

void CSearchEngineService::EndExtraction(bool failed)
{
    m_bound.stop();
    // Read before the flag is cleared, so a second call (the timer after a finished run) shows no
    // message.
    const bool wasOn = m_pView && m_pView->m_bCaptureSearchForm;
    if (m_pView) {
        m_pView->m_bCaptureSearchForm = false;
    }
    m_pView.clear();
    if (failed && wasOn) {
        ShowFailedExtraction(m_host);
    }
}

// Stops the timer and clears m_pView first, so a later timeout finds nothing to report. Returns
// false when no extraction is pending; otherwise true at once, while the engine reaches
// defineEngine later, through the page callbacks.
bool CSearchEngineService::CaptureSearchForm(const QByteArray& postData, const QString& url)
{
    m_bound.stop();
    QPointer<CCorvaneView> view = m_pView;
    m_pView.clear();
    if (!view) {
        return false;
    }
    const CPageScripts scripts(view->Control());
    // Latin-1 maps each byte to one character, so no byte is lost before EngineFromSubmission.
    const QString body = QString::fromLatin1(postData);
    // The engine gives the navigation no POST body: the script's copy of the
    // form's data set stands in for it.
    scripts.GetPageVariableText(
        QStringLiteral("cvFormMethod"), [this, scripts, body, url](const QString& method) {
            scripts.GetPageVariableText(
                QStringLiteral("cvFormData"),
                [this, scripts, body, url, method](const QString& formData) {
                    const bool get = method.compare(QLatin1String("get"), Qt::CaseInsensitive) == 0;
                    // The navigation's body wins; without one, the script's form data is used only
                    // for a non-GET form. Example: method "GET" and an empty body give no data, so
                    // the template is the address alone.
                    const QString data = !body.isEmpty() ? body : (get ? QString() : formData);
                    const CCapturedEngine engine = EngineFromSubmission(url, data, method);
                    scripts.LoadPageScript(
                        QStringLiteral("PostExtractSE"), true, QString(),
                        [this, scripts, engine](bool) {
                            scripts.EvaluateInPage(
                                QStringLiteral("document.characterSet"),
                                [this, engine](const QString& charset) {
                                    // Only an exact "utf-8" (any case) counts; any other charset
                                    // name gives false.
                                    const bool utf8 = charset.compare(QLatin1String("utf-8"),
                                                                      Qt::CaseInsensitive) == 0;
                                    // With no hook set, the extracted engine is dropped.
                                    if (defineEngine) {
                                        defineEngine(engine.url, engine.post, utf8);
                                    }
                                });
                        });
                });
        });
    return true;
}

// Returns true at once; the save dialog and the download run later from the event loop.
bool CSearchEngineService::InstallEngine(const QString& url)
{
    // The page view asks while it decides a navigation: the dialogs wait
    // until that is over.
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            const QString name = EngineFileNameFromUrl(url);
            const QString folder = GetSpecialFolder(QStringLiteral("QuickSearch"));
            // The folder is created so the dialog can open in it on a first install.
            QDir().mkpath(folder);
            CFileDialogRequest request;
            request.save = true;
            request.caption = Translate(QStringLiteral("Save As"));
            request.folder = folder;
            request.fileName = name;
            request.filter = QtFileDialogFilter(
                QStringLiteral("Search engine definition files(*.qseg)|*.qseg||"));
            request.defaultSuffix = QStringLiteral("qseg");
            const QString file = CFileDialogs::Current().Choose(request, nullptr);
            // An empty name means the dialog was cancelled: nothing is downloaded.
            if (file.isEmpty()) {
                return;
            }
            // The page view hands over the address as shown ("My Engine"):
            // the request needs it encoded.
            const QString address = QUrl(url).toString(QUrl::FullyEncoded);
            if (download && download(address, file)) {
                // chopped(5) drops the ".qseg" that EngineFileNameFromUrl always appends, e.g. "My
                // Engine.qseg" gives "My Engine"; this is the offered name, even when the user
                // saved under another.
                ShowWithOutsideText(
                    m_host,
                    TranslatePromptText(QStringLiteral("Search engine [")) + name.chopped(5) +
                        TranslatePromptText(QStringLiteral(
                            "] has been installed\ninto the dropdown menu on the quicksearch "
                            "box.")),
                    PromptIcon::Information);
            } else {
                ShowWithOutsideText(
                    m_host,
                    TranslatePromptText(QStringLiteral("Failed to download file from\n")) +
                        AddressWithoutUserInfo(url),
                    PromptIcon::Error);
            }
        },
        Qt::QueuedConnection);
    return true;
}

void CSearchEngineService::SearchInSite(const QString& pageUrl)
{
    if (!IsWebPage(pageUrl)) {
        return;
    }
    const QString host = QUrl(pageUrl).host();
    QString answer;
    // A missing hook, Cancel or an empty answer all end here without opening anything.
    if (!askLine ||
        !askLine(Translate(QStringLiteral("Please input the keyword to search for:")), &answer) ||
        answer.isEmpty()) {
        return;
    }
    QString address = SiteSearchAddress();
    address.replace(QLatin1String("$key"),
                    QStringLiteral("site:") + host + QLatin1Char(' ') + answer);
    m_host.OpenUrl(address);
}

// The lambdas keep references to runner and service, so both must outlive the map's use of these
// commands; the enabled state is worked out again each time it is queried.
void CSearchEngineService::RegisterCommands(CCommandMap& commands, CCommandRunner& runner,
                                            CSearchEngineService& service)
{
    commands.Register(
        Cmd::ID_EXTRACT_SEARCH_ENGINE, Translate(QStringLiteral("&Extract Search Engine Data...")),
        [&runner, &service] { service.ExtractSearchEngine(ActiveView(runner)); },
        [&runner](CCommandState& state) { state.enabled = ActiveView(runner) != nullptr; });
    commands.Register(
        Cmd::ID_SEARCH_IN_SITE, Translate(QStringLiteral("Search In Current Site...")),
        [&runner, &service] { service.SearchInSite(ActiveAddress(runner)); },
        [&runner](CCommandState& state) { state.enabled = IsWebPage(ActiveAddress(runner)); });
}

/*
 * Shows a local HTML page in an embedded browser control as a modal dialog that exchanges form
 * pairs with the page. On load, the page's fields are filled from the given set through
 * FillFormField.js. "cmd:" links in the page accept the dialog, cancel it or open the home page.
 * Accepting first reads the page's form data back through ExtractActiveFormData.js and only then
 * calls accept, so Show returns the edited set as encoded text.
 */
#include "forms/HtmlDialog.h"

#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ServiceHosts.h"
#include "app/SiteOpener.h"
#include "view/BrowserControl.h"
#include "view/scripts/PageScripts.h"

CHtmlDialog::CHtmlDialog(const QString& page, QList<CFormPair> set, QWidget* parent,
                         CBrowserControl* control)
    : QDialog(parent), m_set(std::move(set))
{
    setObjectName(QStringLiteral("129"));
    resize(480, 360);
    // A control passed in is used instead of a new one; either way the dialog becomes its parent
    // and its event listener.
    m_pControl = control ? control : CreateBrowserControl(this);
    m_pControl->setParent(this);
    m_pControl->SetEventListener(this);
    if (QWidget* widget = m_pControl->Widget()) {
        widget->setObjectName(QStringLiteral("1000"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
    }
    m_pControl->Navigate(QUrl::fromLocalFile(page).toString());
}

CHtmlDialog::~CHtmlDialog()
{
    // Clearing the listener keeps the control from calling back into the dialog while the dialog
    // is being destroyed.
    if (m_pControl) {
        m_pControl->SetEventListener(nullptr);
    }
}

QString CHtmlDialog::Show(const QString& page, const QList<CFormPair>& set, QWidget* parent)
{
    CHtmlDialog dialog(page, set, parent);
    // A rejected dialog and an accepted one with no fields both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.FormData().isEmpty()) {
        return QString();
    }
    return EncodeFormDataText(dialog.FormData());
}

void CHtmlDialog::BeforeNavigate2(const QString& url, int flags, const QString& targetFrame,
                                  const QByteArray& postData, const QString& headers,
                                  bool isTopFrame, bool& cancel)
{
    Q_UNUSED(flags);
    Q_UNUSED(targetFrame);
    Q_UNUSED(postData);
    Q_UNUSED(headers);
    Q_UNUSED(isTopFrame);
    const QUrl target(url);
    if (target.scheme().compare(QLatin1String("cmd"), Qt::CaseInsensitive) != 0) {
        return;
    }
    // Every cmd: link is the dialog's; none reaches the engine or the desktop.
    cancel = true;
    // "cmd://ok", "cmd:ok" and "cmd://ok/" alike.
    QString command = url.mid(url.indexOf(QLatin1Char(':')) + 1).toLower();
    while (command.startsWith(QLatin1Char('/'))) {
        command.remove(0, 1);
    }
    while (command.endsWith(QLatin1Char('/'))) {
        command.chop(1);
    }
    // The dialog acts after the engine has had its answer.
    QPointer<CHtmlDialog> self(this);
    if (command == QLatin1String("ok")) {
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->ReadBackAndAccept();
            }
        });
    } else if (command == QLatin1String("cancel")) {
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->reject();
            }
        });
    } else if (command == QLatin1String("gohome")) {
        QTimer::singleShot(0, this, [] {
            if (ISiteOpener* opener = ISiteOpener::Current()) {
                opener->OpenSiteUrl(ProductHomePage());
            }
        });
    }
}

void CHtmlDialog::DocumentComplete(const QString& url, bool isTopFrame)
{
    Q_UNUSED(url);
    // Loads of inner frames are ignored; only the top document is filled.
    if (!isTopFrame || !m_pControl) {
        return;
    }
    const CPageScripts scripts(m_pControl);
    const QString lines = FillFormFieldLines(m_set);
    QPointer<CHtmlDialog> self(this);
    // The fill lines follow the script in the same order of runs; a page
    // without the script only makes the lines fail.
    scripts.LoadPageScript(QStringLiteral("FillFormField.js"), true, QString(), {});
    // Even with nothing to fill, Filled(true) is emitted from a zero timer, so the signal always
    // arrives after this method returns, just as it does on the script path.
    if (lines.isEmpty()) {
        QTimer::singleShot(0, this, [self] {
            if (self) {
                emit self->Filled(true);
            }
        });
        return;
    }
    scripts.RunPageScript(lines, true, QStringLiteral("javascript"), QString(), [self](bool ok) {
        if (self) {
            emit self->Filled(ok);
        }
    });
}

void CHtmlDialog::ReadBackAndAccept()
{
    // m_bReading stops a second "ok" from starting another read while one is in progress; it is
    // cleared when the text arrives.
    if (m_bReading || !m_pControl) {
        return;
    }
    m_bReading = true;
    QPointer<CHtmlDialog> self(this);
    const CPageScripts scripts(m_pControl);
    // The read follows the script in the same order of runs.
    scripts.LoadPageScript(QStringLiteral("ExtractActiveFormData.js"), true, QString(), {});
    scripts.GetPageVariableText(QStringLiteral("cvFormData"), [self](const QString& text) {
        if (!self) {
            return;
        }
        // The page's text replaces the set the dialog was given, and accept then ends exec in
        // Show.
        self->m_set = ParseFormDataText(text);
        self->m_bReading = false;
        self->accept();
    });
}

/*
 * Routes every prompt through one current CPrompter: the installed one, else a function-local
 * static CMessageBoxPrompter. Ask translates text and caption unless the request holds page text,
 * then hands the request to the virtual Present. CMessageBoxPrompter builds a QMessageBox from the
 * request's icon, buttons and default, runs it modally, and maps the pressed standard button back
 * to a PromptResult. ButtonsOf fixes each set's buttons and their order; the default, the
 * dismissal answer and the button mapping all build on it.
 */
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

namespace {

// Not owned; the installed prompter's destructor resets it, so Current does not hand out a
// destroyed prompter.
CPrompter* g_current = nullptr;

// Unset until SetPromptTranslator is called; texts then pass unchanged.
std::function<QString(const QString&)>& PromptTranslator()
{
    static std::function<QString(const QString&)> translate;
    return translate;
}

QMessageBox::StandardButton ToStandardButton(PromptResult result)
{
    switch (result) {
        case PromptResult::Ok:
            return QMessageBox::Ok;
        case PromptResult::Cancel:
            return QMessageBox::Cancel;
        case PromptResult::Yes:
            return QMessageBox::Yes;
        case PromptResult::No:
            return QMessageBox::No;
        case PromptResult::Retry:
            return QMessageBox::Retry;
        case PromptResult::Abort:
            return QMessageBox::Abort;
        case PromptResult::Ignore:
            return QMessageBox::Ignore;
        case PromptResult::None:
            break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon ToMessageBoxIcon(PromptIcon icon)
{
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QList<PromptResult> ButtonsOf(PromptButtons buttons)
{
    switch (buttons) {
        case PromptButtons::Ok:
            return {PromptResult::Ok};
        case PromptButtons::OkCancel:
            return {PromptResult::Ok, PromptResult::Cancel};
        case PromptButtons::YesNo:
            return {PromptResult::Yes, PromptResult::No};
        case PromptButtons::YesNoCancel:
            return {PromptResult::Yes, PromptResult::No, PromptResult::Cancel};
        case PromptButtons::RetryCancel:
            return {PromptResult::Retry, PromptResult::Cancel};
        case PromptButtons::AbortRetryIgnore:
            return {PromptResult::Abort, PromptResult::Retry, PromptResult::Ignore};
    }
    // Reached only for a value outside the enumerators; a single OK is offered then.
    return {PromptResult::Ok};
}

// Example: YesNo with default Cancel offers no Cancel, so Yes, the first button, is used; None
// behaves the same.
PromptResult DefaultButtonOf(const CPromptRequest& request)
{
    const QList<PromptResult> offered = ButtonsOf(request.buttons);
    if (offered.contains(request.defaultButton)) {
        return request.defaultButton;
    }
    return offered.first();
}

QString PromptResultName(PromptResult result)
{
    switch (result) {
        case PromptResult::Ok:
            return QStringLiteral("OK");
        case PromptResult::Cancel:
            return QStringLiteral("Cancel");
        case PromptResult::Yes:
            return QStringLiteral("Yes");
        case PromptResult::No:
            return QStringLiteral("No");
        case PromptResult::Retry:
            return QStringLiteral("Retry");
        case PromptResult::Abort:
            return QStringLiteral("Abort");
        case PromptResult::Ignore:
            return QStringLiteral("Ignore");
        case PromptResult::None:
            break;
    }
    return QStringLiteral("None");
}

// Trims the name and compares case-insensitively: " yes " gives Yes, "ok" gives Ok; "None" or an
// unknown name gives None.
PromptResult PromptResultFromName(const QString& name)
{
    for (PromptResult result :
         {PromptResult::Ok, PromptResult::Cancel, PromptResult::Yes, PromptResult::No,
          PromptResult::Retry, PromptResult::Abort, PromptResult::Ignore}) {
        if (PromptResultName(result).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            return result;
        }
    }
    return PromptResult::None;
}

void SetPromptTranslator(std::function<QString(const QString&)> translate)
{
    PromptTranslator() = std::move(translate);
}

QString TranslatePromptText(const QString& text)
{
    const std::function<QString(const QString&)>& translate = PromptTranslator();
    return translate ? translate(text) : text;
}

CPrompter::~CPrompter()
{
    // Destroying a prompter that is not installed leaves the installed one in place.
    if (g_current == this) {
        g_current = nullptr;
    }
}

CPromptAnswer CPrompter::Ask(CPromptRequest request)
{
    // Translation happens here, before Present, so every prompter receives the shown texts; page
    // text stays exactly as given.
    if (!request.pageText) {
        request.text = TranslatePromptText(request.text);
        request.caption = TranslatePromptText(request.caption);
    }
    return Present(request);
}

PromptResult CPrompter::Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                const QString& caption)
{
    CPromptRequest request;
    request.text = text;
    // An empty caption keeps the request's default caption.
    if (!caption.isEmpty()) {
        request.caption = caption;
    }
    request.buttons = buttons;
    request.icon = icon;
    return Ask(request).button;
}

CPrompter& CPrompter::Current()
{
    if (g_current) {
        return *g_current;
    }
    static CMessageBoxPrompter messageBoxPrompter;
    return messageBoxPrompter;
}

void CPrompter::SetCurrent(CPrompter* prompter)
{
    g_current = prompter;
}

CPromptAnswer CMessageBoxPrompter::Present(const CPromptRequest& request)
{
    QMessageBox box(ToMessageBoxIcon(request.icon), request.caption, request.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Page text is forced to plain text so markup in it is not rendered; other text keeps
    // QMessageBox's automatic format detection.
    if (request.pageText) {
        box.setTextFormat(Qt::PlainText);
    }
    for (PromptResult result : ButtonsOf(request.buttons)) {
        box.addButton(ToStandardButton(result));
    }
    box.setDefaultButton(ToStandardButton(DefaultButtonOf(request)));
    if (request.offerDoNotAsk) {
        // The box takes ownership of the check box; its label passes the translator too.
        box.setCheckBox(new QCheckBox(TranslatePromptText(QStringLiteral("Do not ask me again"))));
    }
    box.exec();

    CPromptAnswer answer;
    // The pressed button is matched against each offered button; no match leaves None.
    const auto pressed =
        static_cast<QMessageBox::StandardButton>(box.standardButton(box.clickedButton()));
    answer.button = PromptResult::None;
    for (PromptResult result : ButtonsOf(request.buttons)) {
        if (ToStandardButton(result) == pressed) {
            answer.button = result;
        }
    }
    if (answer.button == PromptResult::None) {
        // Closed with Escape or the window's close button: Cancel or No where
        // offered, like the system's message box.
        const QList<PromptResult> offered = ButtonsOf(request.buttons);
        // Example: AbortRetryIgnore offers neither Cancel nor No, so dismissing it answers Ignore,
        // the last button.
        answer.button = offered.contains(PromptResult::Cancel) ? PromptResult::Cancel
                        : offered.contains(PromptResult::No)   ? PromptResult::No
                                                               : offered.last();
    }
    // False when no check box was offered.
    answer.doNotAskAgain = box.checkBox() && box.checkBox()->isChecked();
    return answer;
}

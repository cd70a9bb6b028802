#pragma once

// Every message box and question of the program goes through one CPrompter.
// The program shows QMessageBox (CMessageBoxPrompter); tests install a
// prompter that answers from a script and records what was asked.

#include <QString>

#include <functional>

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptResult { None, Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct CPromptRequest
{
    QString text;
    QString caption = QStringLiteral("Corvane");
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    // The button that Enter presses; None means the first button.
    PromptResult defaultButton = PromptResult::None;
    // Offer a "do not ask again" box under the text.
    bool offerDoNotAsk = false;
    // The text comes from a web page: it is shown as plain text, never as
    // rich text, and neither it nor the caption is translated.
    bool pageText = false;
};

struct CPromptAnswer
{
    PromptResult button = PromptResult::None;
    bool doNotAskAgain = false;
};

// The translation every text and caption passes before it is shown; the
// program hands in its interface translation at start. Without one, texts
// are shown as they stand.
void SetPromptTranslator(std::function<QString(const QString&)> translate);
QString TranslatePromptText(const QString& text);

// The buttons a set offers, in the order they are shown.
QList<PromptResult> ButtonsOf(PromptButtons buttons);
// The default button of a request, resolved (never None).
PromptResult DefaultButtonOf(const CPromptRequest& request);
// "Yes", "No", "OK", ...: the names used in recorded questions and scripted answers.
QString PromptResultName(PromptResult result);
PromptResult PromptResultFromName(const QString& name);

class CPrompter
{
public:
    virtual ~CPrompter();

    // Translates the text and caption (unless they are page text), then asks.
    CPromptAnswer Ask(CPromptRequest request);
    // A message with the given buttons; returns the button pressed.
    PromptResult Message(const QString& text, PromptButtons buttons = PromptButtons::Ok,
                         PromptIcon icon = PromptIcon::None, const QString& caption = QString());

    // The prompter in use; the message-box prompter unless another was installed.
    static CPrompter& Current();
    // Installs a prompter (not owned); nullptr restores the message-box prompter.
    static void SetCurrent(CPrompter* prompter);

protected:
    virtual CPromptAnswer Present(const CPromptRequest& request) = 0;
};

// Shows a QMessageBox over the active window.
class CMessageBoxPrompter : public CPrompter
{
protected:
    CPromptAnswer Present(const CPromptRequest& request) override;
};

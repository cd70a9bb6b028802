#include "language/Translate.h"

QString Translate(const QString& text)
{
    return text;
}

PromptResult TranslatedMessageBox(const QString& text, const QString& caption,
                                  PromptButtons buttons, PromptIcon icon)
{
    CPromptRequest request;
    request.text = text;
    if (!caption.isEmpty()) {
        request.caption = caption;
    }
    request.buttons = buttons;
    request.icon = icon;
    return CPrompter::Current().Ask(request).button;
}

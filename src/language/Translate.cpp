#include "language/Translate.h"

QString Translate(const QString& text)
{
    return text;
}

PromptResult TranslatedMessageBox(const QString& text, const QString& caption,
                                  PromptButtons buttons, PromptIcon icon)
{
    // The prompter translates every text it shows.
    return CPrompter::Current().Message(text, buttons, icon, caption);
}

#pragma once

// Run-time translation of the interface. Every menu, dialog, band title and
// message passes through Translate before it is shown. Until language files
// are loaded the texts are shown as they stand.

#include <QString>

#include "platform/Prompter.h"

QString Translate(const QString& text);

// A message box whose text and caption are translated; goes through the
// current CPrompter so that tests can answer it.
PromptResult TranslatedMessageBox(const QString& text, const QString& caption = QString(),
                                  PromptButtons buttons = PromptButtons::Ok,
                                  PromptIcon icon = PromptIcon::None);

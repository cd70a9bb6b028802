/*
 * The default IInputBox::Ask passes straight to AskInputBox and returns its result.
 */
#include "frame/FrameServices.h"

#include "view/download/InputBox.h"

bool IInputBox::Ask(QWidget* parent, const QString& prompt, const QString& initial, QString* answer)
{
    return AskInputBox(parent, prompt, initial, answer);
}

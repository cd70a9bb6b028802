#include "frame/FrameServices.h"

#include <QInputDialog>

bool IInputBox::Ask(QWidget* parent, const QString& prompt, const QString& initial, QString* answer)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Corvane"), prompt,
                                               QLineEdit::Normal, initial, &accepted);
    if (accepted && answer) {
        *answer = text;
    }
    return accepted;
}

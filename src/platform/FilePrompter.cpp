/*
 * Answers each prompt from a script file and logs it. Present reads answers.txt afresh on every
 * call and takes the next unused non-blank line, counted by a member that lives as long as the
 * prompter. It then appends the question and the answer it chose to asked.txt.
 */
#include "platform/FilePrompter.h"

#include <QFile>

#include "platform/Folders.h"

CFilePrompter::CFilePrompter(const QString& folder) : m_strFolder(WithTrailingSlash(folder)) {}

CPromptAnswer CFilePrompter::Present(const CPromptRequest& request)
{
    CPromptAnswer answer{DefaultButtonOf(request), false};
    QFile answers(m_strFolder + QStringLiteral("answers.txt"));
    if (answers.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = answers.readAll().split('\n');
        QList<QByteArray> given;
        for (const QByteArray& line : lines) {
            if (!line.trimmed().isEmpty()) {
                given.append(line.trimmed());
            }
        }
        // With no answers file, or once the counter passes the last line, the default button found
        // above stands.
        if (m_nAnswersUsed < given.size()) {
            QString text = QString::fromUtf8(given.at(m_nAnswersUsed++));
            answer.doNotAskAgain = text.endsWith(QLatin1String("+ticked"), Qt::CaseInsensitive);
            if (answer.doNotAskAgain) {
                // Drops the seven characters of "+ticked", so "Yes+ticked" becomes "Yes".
                text.chop(7);
            }
            const PromptResult button = PromptResultFromName(text);
            // A name that does not match one of the request's buttons leaves the default in place,
            // yet the line still counts as used.
            if (ButtonsOf(request.buttons).contains(button)) {
                answer.button = button;
            }
        }
    }

    QStringList buttons;
    for (PromptResult button : ButtonsOf(request.buttons)) {
        buttons.append(PromptResultName(button));
    }
    QString text = request.text;
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QString line =
        request.caption + QStringLiteral(" | ") + text + QStringLiteral(" | ") +
        buttons.join(QLatin1Char('/')) + QStringLiteral(" | ") + PromptResultName(answer.button) +
        (answer.doNotAskAgain ? QStringLiteral("+ticked") : QString()) + QStringLiteral("\r\n");
    QFile asked(m_strFolder + QStringLiteral("asked.txt"));
    if (asked.open(QIODevice::WriteOnly | QIODevice::Append)) {
        asked.write(line.toUtf8());
    }
    return answer;
}

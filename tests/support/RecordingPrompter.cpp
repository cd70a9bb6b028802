/*
 * Installs itself as the current prompter for its lifetime and restores the previous one on
 * destruction; Present logs every request, then answers from the script in order.
 */
#include "RecordingPrompter.h"

#include <QTest>

CRecordingPrompter::CRecordingPrompter() : m_previous(&CPrompter::Current())
{
    CPrompter::SetCurrent(this);
}

CRecordingPrompter::~CRecordingPrompter()
{
    CPrompter::SetCurrent(m_previous);
}

void CRecordingPrompter::Script(PromptResult button, bool doNotAskAgain)
{
    m_script.append(CPromptAnswer{button, doNotAskAgain});
}

QStringList CRecordingPrompter::AskedTexts() const
{
    QStringList texts;
    for (const CPromptRequest& request : m_asked) {
        texts.append(request.text);
    }
    return texts;
}

CPromptAnswer CRecordingPrompter::Present(const CPromptRequest& request)
{
    m_asked.append(request);
    // With the script used up, the test fails unless AnswerAllWithDefault is on; either way the
    // request's default button is returned, with do-not-ask unticked.
    if (!m_script.isEmpty()) {
        return m_script.takeFirst();
    }
    if (!m_bAnswerAllWithDefault) {
        const QByteArray message =
            "Unexpected question without a scripted answer: " + request.text.toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
    return CPromptAnswer{DefaultButtonOf(request), false};
}

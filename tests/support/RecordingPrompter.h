#pragma once

// A prompter for tests: answers questions from a script, in order, and records
// every question it was asked. A question without a scripted answer fails the
// running test. While it lives it is the current prompter.

#include <QList>

#include "platform/Prompter.h"

class CRecordingPrompter : public CPrompter
{
public:
    CRecordingPrompter();
    ~CRecordingPrompter() override;

    // Queues the answer to the next question.
    void Script(PromptResult button, bool doNotAskAgain = false);
    // Answers every further question with its default button, without failing.
    void AnswerAllWithDefault(bool on = true) { m_bAnswerAllWithDefault = on; }

    const QList<CPromptRequest>& Asked() const { return m_asked; }
    QStringList AskedTexts() const;
    int PendingAnswers() const { return static_cast<int>(m_script.size()); }

protected:
    CPromptAnswer Present(const CPromptRequest& request) override;

private:
    QList<CPromptAnswer> m_script;
    QList<CPromptRequest> m_asked;
    CPrompter* m_previous = nullptr;
    bool m_bAnswerAllWithDefault = false;
};

#pragma once

// A prompter that answers from files, for end-to-end tests of the running
// program (CORVANE_TEST_PROMPTS=<folder>): each question is appended to
// <folder>/asked.txt as one line "caption | text | buttons | answer", with line
// breaks in the text written as "\n"; answers come in order from the lines of
// <folder>/answers.txt ("Yes", "No", "OK", "Cancel", optionally "+ticked").
// With no answer left, the default button is taken.

#include "platform/Prompter.h"

class CFilePrompter : public CPrompter
{
public:
    explicit CFilePrompter(const QString& folder);

protected:
    CPromptAnswer Present(const CPromptRequest& request) override;

private:
    QString m_strFolder;
    int m_nAnswersUsed = 0;
};

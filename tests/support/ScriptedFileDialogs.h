#pragma once

// File dialogs for tests: each Choose records the request and returns the
// next scripted answer ("" = cancelled, also when the script has run out).
// Installed for the object's lifetime.

#include <QList>
#include <QStringList>

#include "platform/FileDialogs.h"

class CScriptedFileDialogs : public CFileDialogs
{
public:
    explicit CScriptedFileDialogs(QStringList answers = {}) : answers(std::move(answers))
    {
        CFileDialogs::SetCurrent(this);
    }
    ~CScriptedFileDialogs() override { CFileDialogs::SetCurrent(nullptr); }

    QString Choose(const CFileDialogRequest& request, QWidget*) override
    {
        requests.append(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList answers;
    QList<CFileDialogRequest> requests;
};

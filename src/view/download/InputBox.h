#pragma once

// CInputBox (dialog 304): the program's one-line question. A prompt (1134),
// an edit field (1133) that has the focus, OK (1) and Cancel (2); the caption
// is "Input Box" unless one is given.

#include <QDialog>

class QLabel;
class QLineEdit;

class CInputBox : public QDialog
{
    Q_OBJECT
public:
    CInputBox(QWidget* parent, const QString& prompt, const QString& caption = QString(),
              const QString& initialText = QString());
    QString Text() const;

private:
    QLineEdit* m_pEdit = nullptr;
};

// The text after OK, an empty text after Cancel.
QString InputBox(const QString& prompt, const QString& caption = QString(),
                 const QString& initialText = QString(), QWidget* parent = nullptr);

// The same, telling Cancel from an empty answer: false after Cancel.
bool AskInputBox(QWidget* parent, const QString& prompt, const QString& initialText,
                 QString* answer, const QString& caption = QString());

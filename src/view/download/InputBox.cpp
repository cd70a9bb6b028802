/*
 * Builds a one-line question dialog and wraps it in two blocking helpers. AskInputBox runs the
 * dialog modally, reports whether OK was pressed and hands back the text only in that case.
 * InputBox calls AskInputBox and returns just the text, so a Cancel and an empty answer look the
 * same to its callers.
 */
#include "view/download/InputBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/Translate.h"

CInputBox::CInputBox(QWidget* parent, const QString& prompt, const QString& caption,
                     const QString& initialText)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("304"));
    setWindowTitle(caption.isEmpty() ? Translate(QStringLiteral("Input Box")) : caption);
    auto* label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("1134"));
    // Plain text keeps a prompt that contains markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    m_pEdit = new QLineEdit(initialText, this);
    m_pEdit->setObjectName(QStringLiteral("1133"));
    // The buddy lets a mnemonic in the label move the focus to the edit.
    label->setBuddy(m_pEdit);
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Translate(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pEdit);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // The preset text is fully selected, so typing replaces it.
    m_pEdit->selectAll();
    m_pEdit->setFocus();
}

QString CInputBox::Text() const
{
    return m_pEdit->text();
}

bool AskInputBox(QWidget* parent, const QString& prompt, const QString& initialText,
                 QString* answer, const QString& caption)
{
    // Without a parent the active window is used, so the dialog still sits over the program.
    CInputBox box(parent ? parent : QApplication::activeWindow(), prompt, caption, initialText);
    const bool accepted = box.exec() == QDialog::Accepted;
    // answer may be null for callers that only need OK or Cancel; after Cancel it is set to empty
    // text.
    if (answer) {
        *answer = accepted ? box.Text() : QString();
    }
    return accepted;
}

QString InputBox(const QString& prompt, const QString& caption, const QString& initialText,
                 QWidget* parent)
{
    QString answer;
    AskInputBox(parent, prompt, initialText, &answer, caption);
    return answer;
}

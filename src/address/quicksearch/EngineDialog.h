#pragma once

// The engine definition dialog (280): an address template (1026; line breaks
// are dropped when it is saved), GET (1097) or POST (1096), Save As (1) and
// Close (2). Save As needs an address, then asks for a file in the
// quicksearch folder and writes the engine file there.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QRadioButton;

class CEngineDefinitionDialog : public QDialog
{
    Q_OBJECT
public:
    // `utf8Line`: the engine file gets "encoding=utf-8" (an engine taken
    // from a UTF-8 page).
    CEngineDefinitionDialog(const QString& address, bool post, bool utf8Line = false,
                            QWidget* parent = nullptr);

    QString Address() const;
    bool IsPost() const;
    // Save As: the file written, or "" (blank address, dialog cancelled or
    // the file could not be written).
    QString SaveAs();

    // The save steps without the dialog's fields.
    static QString SaveEngineDefinition(const QString& address, bool post, bool utf8Line,
                                        QWidget* parent);

private:
    QPlainTextEdit* m_pAddress = nullptr;
    QRadioButton* m_pGet = nullptr;
    QRadioButton* m_pPost = nullptr;
    bool m_bUtf8Line = false;
};

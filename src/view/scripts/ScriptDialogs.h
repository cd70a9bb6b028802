#pragma once

// The toolkit's two dialogs, kept thin: Custom Script (200) runs typed code
// in the active frame; the link extractor (263) copies or writes the page's
// matching link addresses. Controls are named by their ids.

#include <QDialog>
#include <QPointer>

#include <functional>

class CBrowserControl;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

using ActiveControlFn = std::function<CBrowserControl*()>;

class CCustomScriptDlg : public QDialog
{
    Q_OBJECT
public:
    CCustomScriptDlg(QWidget* parent, ActiveControlFn activeControl);

    // Runs the code in the active site's active frame; the dialog stays.
    void Execute();

private:
    ActiveControlFn m_activeControl;
    QPlainTextEdit* m_pCode = nullptr;
    QRadioButton* m_pJavaScript = nullptr;
};

// Shows Custom Script modally.
void ShowCustomScriptDialog(QWidget* parent, ActiveControlFn activeControl);

// Extracts the links of `control`'s active frame that match `pattern` to the
// clipboard or (toFile) to linkdump.txt, replaced or appended. `done` gets
// false with the reason when the file could not be written; otherwise the
// warning sound has played.
void ExtractLinks(CBrowserControl* control, const QString& pattern, bool toFile, bool append,
                  std::function<void(bool ok, const QString& error)> done);

// The path of the link dump.
QString LinkDumpPath();

class CLinkExtractorDlg : public QDialog
{
    Q_OBJECT
public:
    CLinkExtractorDlg(QWidget* parent, ActiveControlFn activeControl);

    void Extract();
    void OpenDumpFile();
    // The one instance, made at first use; null before.
    static CLinkExtractorDlg* Instance();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void SaveSettings();
    void UpdateAppendBox();

    ActiveControlFn m_activeControl;
    QLineEdit* m_pPattern = nullptr;
    QRadioButton* m_pToClipboard = nullptr;
    QRadioButton* m_pToFile = nullptr;
    QCheckBox* m_pAppend = nullptr;
};

// Shows the one link extractor (modeless), making it at first use.
CLinkExtractorDlg* ShowLinkExtractor(QWidget* parent, ActiveControlFn activeControl);

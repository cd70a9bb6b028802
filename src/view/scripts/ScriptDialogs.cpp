/*
 * Builds the two script dialogs and the link extraction they drive. Custom Script hands typed code
 * to CPageScripts for the control returned by the active-control function at each Execute, so a
 * change of site between runs is followed. Link extraction chains four asynchronous page steps:
 * load the extractor script, call it with the pattern, read its result variable, then copy or
 * write the decoded text. Each step starts from the previous step's callback. The link extractor
 * is a single modeless dialog held in a guarded pointer, and closing or escaping it only saves its
 * settings and hides it.
 */
#include "view/scripts/ScriptDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/HelpTopic.h"
#include "app/RunProgram.h"
#include "app/Settings.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "view/scripts/PageScripts.h"
#include "view/scripts/ScriptText.h"

namespace {

// Makes a dialog button with translated text and its id as the object name. Auto-default is turned
// off so a focused button does not take Enter; only a button made default explicitly, as Extract
// is in the link extractor, does.
QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(Translate(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

// The one link extractor; the guarded pointer reads null again once the dialog is destroyed, so
// the next ShowLinkExtractor makes a new one.
QPointer<CLinkExtractorDlg> g_linkExtractor;

}  // namespace

// --- Custom Script -------------------------------------------------------------

CCustomScriptDlg::CCustomScriptDlg(QWidget* parent, ActiveControlFn activeControl)
    : QDialog(parent), m_activeControl(std::move(activeControl))
{
    setObjectName(QStringLiteral("200"));
    setWindowTitle(Translate(QStringLiteral("Custom Script")));
    m_pCode = new QPlainTextEdit(this);
    m_pCode->setObjectName(QStringLiteral("1049"));
    // Tab moves the focus on instead of typing a tab character into the code.
    m_pCode->setTabChangesFocus(true);
    m_pJavaScript = new QRadioButton(QStringLiteral("JavaScript"), this);
    m_pJavaScript->setObjectName(QStringLiteral("1058"));
    // JavaScript is the starting choice; the two radio buttons share this parent and so exclude
    // each other.
    m_pJavaScript->setChecked(true);
    auto* vbScript = new QRadioButton(QStringLiteral("VBScript"), this);
    vbScript->setObjectName(QStringLiteral("1059"));

    QPushButton* execute = Button(QStringLiteral("&Execute"), 1, this);
    QPushButton* close = Button(QStringLiteral("&Close"), 2, this);
    QPushButton* help = Button(QStringLiteral("&Help"), 1113, this);
    connect(execute, &QPushButton::clicked, this, &CCustomScriptDlg::Execute);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { OpenHelpTopic(QStringLiteral("execscript.htm")); });

    auto* languages = new QHBoxLayout;
    languages->addWidget(m_pJavaScript);
    languages->addWidget(vbScript);
    languages->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(execute);
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pCode);
    layout->addLayout(languages);
    layout->addLayout(buttons);
    resize(480, 320);
    m_pCode->setFocus();
}

void CCustomScriptDlg::Execute()
{
    const QString language =
        m_pJavaScript->isChecked() ? QStringLiteral("javascript") : QStringLiteral("vbscript");
    // The control is looked up at each run; without the function or a control, the null control
    // makes every operation do nothing. No window is given, so the code's first-line directive
    // decides how it runs, and the empty callback drops the result, so a failed run shows nothing.
    CPageScripts(m_activeControl ? m_activeControl() : nullptr)
        .RunPageScript(m_pCode->toPlainText(), false, language, QString(), {});
    // Focus goes back to the code so it can be edited and run again while the dialog stays open.
    m_pCode->setFocus();
}

void ShowCustomScriptDialog(QWidget* parent, ActiveControlFn activeControl)
{
    // Modal: exec blocks in its own event loop until Close or Escape, and the dialog, made on the
    // stack, is destroyed on return; runs started from it hold no pointer to it.
    CCustomScriptDlg dialog(parent, std::move(activeControl));
    dialog.exec();
}

// --- Link extractor --------------------------------------------------------------

QString LinkDumpPath()
{
    return ProgramFolderFileForWriting(QStringLiteral("linkdump.txt"));
}

void ExtractLinks(CBrowserControl* control, const QString& pattern, bool toFile, bool append,
                  std::function<void(bool ok, const QString& error)> done)
{
    // Every outcome goes through finish: the beep plays only on success, then done, when given,
    // gets the outcome.
    const auto finish = [done](bool ok, const QString& error) {
        if (ok) {
            QApplication::beep();
        }
        if (done) {
            done(ok, error);
        }
    };
    const CPageScripts scripts(control);
    // Without a page, finish runs at once, before ExtractLinks returns, as a success with nothing
    // copied or written.
    if (!scripts.HasPage()) {
        finish(true, QString());
        return;
    }
    // The load's own result is not checked; the chain goes on either way. Each callback captures
    // its own copy of scripts, which holds only a guarded pointer to the control.
    scripts.LoadPageScript(
        QStringLiteral("ExtractAllLinks.js"), false, QString(),
        [scripts, pattern, toFile, append, finish](bool) {
            // An empty pattern ends here as a success, after the script has loaded but before
            // anything is extracted; the clipboard and the file stay as they were.
            if (pattern.isEmpty()) {
                finish(true, QString());
                return;
            }
            scripts.RunPageScript(
                ExtractAllLinksCall(pattern), false, QStringLiteral("javascript"), QString(),
                [scripts, toFile, append, finish](bool ran) {
                    // A failed call is also reported as success, so done gets false only from a
                    // failed file write below.
                    if (!ran) {
                        finish(true, QString());
                        return;
                    }
                    scripts.GetPageVariableText(
                        QStringLiteral("retExtractAllLinks"),
                        [toFile, append, finish](const QString& raw) {
                            // The extractor leaves its text in the body property
                            // retExtractAllLinks; unset, it reads as empty text, and the clipboard
                            // or the file then gets empty text.
                            const QString links = DecodeExtractedLinks(raw);
                            if (!toFile) {
                                QApplication::clipboard()->setText(links);
                                finish(true, QString());
                                return;
                            }
                            QString error;
                            // The text is written as UTF-16LE, with append keeping the old bytes
                            // ahead of the new ones; on failure the system's reason goes back as
                            // the error and no beep plays.
                            if (!WriteLinkDump(LinkDumpPath(), links, append, &error)) {
                                finish(false, error);
                                return;
                            }
                            finish(true, QString());
                        });
                });
        });
}

CLinkExtractorDlg::CLinkExtractorDlg(QWidget* parent, ActiveControlFn activeControl)
    : QDialog(parent), m_activeControl(std::move(activeControl))
{
    setObjectName(QStringLiteral("263"));
    setWindowTitle(Translate(QStringLiteral("Link Extractor")));
    // Modeless: the other windows stay usable while it is shown, and it keeps its state between
    // uses.
    setModal(false);

    auto* label =
        new QLabel(Translate(QStringLiteral("Links matching (e.g. *.mp3 or ?.jpg):")), this);
    m_pPattern = new QLineEdit(this);
    m_pPattern->setObjectName(QStringLiteral("1082"));
    label->setBuddy(m_pPattern);
    m_pToClipboard = new QRadioButton(Translate(QStringLiteral("Copy to clip&board")), this);
    m_pToClipboard->setObjectName(QStringLiteral("1084"));
    m_pToFile = new QRadioButton(Translate(QStringLiteral("Write to &text file")), this);
    m_pToFile->setObjectName(QStringLiteral("1085"));
    m_pAppend = new QCheckBox(Translate(QStringLiteral("&Append")), this);
    m_pAppend->setObjectName(QStringLiteral("1086"));

    QPushButton* extract = Button(QStringLiteral("&Extract"), 2, this);
    QPushButton* open = Button(QStringLiteral("&Open File"), 3, this);
    QPushButton* close = Button(QStringLiteral("&Close"), 1, this);
    // Extract is the default button, so Enter in the pattern box extracts.
    extract->setDefault(true);
    connect(extract, &QPushButton::clicked, this, &CLinkExtractorDlg::Extract);
    connect(open, &QPushButton::clicked, this, &CLinkExtractorDlg::OpenDumpFile);
    // Close goes through closeEvent, which saves and hides instead of closing.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Append only matters when writing to the file, so its box follows the file choice.
    connect(m_pToFile, &QRadioButton::toggled, this, &CLinkExtractorDlg::UpdateAppendBox);

    auto* target = new QHBoxLayout;
    target->addWidget(m_pToClipboard);
    target->addWidget(m_pToFile);
    target->addWidget(m_pAppend);
    target->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(extract);
    buttons->addWidget(open);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pPattern);
    layout->addLayout(target);
    layout->addLayout(buttons);

    // The settings are read once, here, and written when the dialog closes.
    m_pPattern->setText(GetString(QStringLiteral("LinkExtPattern"), QStringLiteral("*.*")));
    // Only the stored value 1 selects the file; any other value, or none, means the clipboard.
    const bool toFile = GetInt(QStringLiteral("LinkExtDump"), 0) == 1;
    m_pToFile->setChecked(toFile);
    m_pToClipboard->setChecked(!toFile);
    m_pAppend->setChecked(GetInt(QStringLiteral("LinkExtDumpAppend"), 0) == 1);
    // Called once by hand: setting the unchecked file button to unchecked emits no toggled signal,
    // so the Append box would otherwise keep its enabled default.
    UpdateAppendBox();
}

CLinkExtractorDlg* CLinkExtractorDlg::Instance()
{
    // Null until ShowLinkExtractor has made the dialog, and null again once the dialog is
    // destroyed.
    return g_linkExtractor;
}

void CLinkExtractorDlg::UpdateAppendBox()
{
    m_pAppend->setEnabled(m_pToFile->isChecked());
}

void CLinkExtractorDlg::Extract()
{
    QPointer<CLinkExtractorDlg> self(this);
    // Pattern, target and append are read at each click; they are stored only when the dialog
    // closes. The warning names LinkDumpPath, asked again for the message.
    ExtractLinks(m_activeControl ? m_activeControl() : nullptr, m_pPattern->text(),
                 m_pToFile->isChecked(), m_pAppend->isChecked(),
                 [self](bool ok, const QString& error) {
                     if (!ok) {
                         CPrompter::Current().Message(
                             Translate(QStringLiteral("Cannot write the link list to")) +
                                 QLatin1Char(' ') + LinkDumpPath() + QStringLiteral(":\n") + error,
                             PromptButtons::Ok, PromptIcon::Warning);
                     }
                 });
}

void CLinkExtractorDlg::OpenDumpFile()
{
    // Hands the dump path to RunProgram whether or not a dump has been written yet.
    RunProgram(LinkDumpPath());
}

void CLinkExtractorDlg::SaveSettings()
{
    PutString(QStringLiteral("LinkExtPattern"), m_pPattern->text());
    PutInt(QStringLiteral("LinkExtDump"), m_pToFile->isChecked() ? 1 : 0);
    PutInt(QStringLiteral("LinkExtDumpAppend"), m_pAppend->isChecked() ? 1 : 0);
}

void CLinkExtractorDlg::closeEvent(QCloseEvent* event)
{
    // Hidden, not destroyed: the next use shows it again as it was.
    SaveSettings();
    // Ignoring the event keeps Qt from closing the widget; hide then takes it off the screen.
    event->ignore();
    hide();
}

void CLinkExtractorDlg::done(int result)
{
    // Escape and the window's close both end here: save and hide.
    SaveSettings();
    hide();
    // The base done is not called, so the dialog is only hidden while the result is still
    // recorded.
    setResult(result);
}

CLinkExtractorDlg* ShowLinkExtractor(QWidget* parent, ActiveControlFn activeControl)
{
    // The first call makes the dialog with this parent and active-control function; later calls
    // reuse it and drop the arguments they pass.
    if (!g_linkExtractor) {
        g_linkExtractor = new CLinkExtractorDlg(parent, std::move(activeControl));
    }
    // show, raise and activateWindow together bring a hidden or covered dialog to the front with
    // the focus.
    g_linkExtractor->show();
    g_linkExtractor->raise();
    g_linkExtractor->activateWindow();
    return g_linkExtractor;
}

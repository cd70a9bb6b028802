/*
 * Builds the modal Open dialog and runs its text. The combo box is filled from the typed addresses
 * in the registry, and each keystroke asks CAddressCandidates for matches that a popup completer
 * shows. An event filter on that popup makes Tab take a completion, and Browse puts a picked file
 * into the box. RunOpenCommand ties these together and hands the accepted text to CCommandRunner.
 */
#include "address/OpenDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "address/CommandRunner.h"
#include "address/FileDialogFilter.h"
#include "address/TypedAddresses.h"
#include "language/Translate.h"
#include "platform/Registry.h"
#include "view/UrlHistory.h"

namespace {

// It is translated first and then converted by QtFileDialogFilter in BrowseFilter.
const char kBrowseFilter[] =
    "HTML Files|*.htm;*.html|Text Files|*.txt|GIF Files|*.gif|JPEG Files|*.jpg;*.jpeg|AU "
    "Files|*.au|AIFF Files|*.aif;*.aiff|XBM Files|*.xbm|All Files|*.*||";

const char kPrompt[] =
    "Type the Internet address of a document or folder, and $ProductName will open it for you.";

}  // namespace

COpenDialog::COpenDialog(QWidget* parent, CUrlHistory* history) : QDialog(parent)
{
    setObjectName(QStringLiteral("173"));
    setWindowTitle(Translate(QStringLiteral("Open")));

    // The translated prompt's placeholder is replaced after translation, so translations keep the
    // placeholder.
    auto* prompt = new QLabel(Translate(QLatin1String(kPrompt))
                                  .replace(QLatin1String("$ProductName"), QLatin1String("Corvane")),
                              this);
    prompt->setObjectName(QStringLiteral("1155"));
    prompt->setWordWrap(true);

    m_pAddress = new QComboBox(this);
    m_pAddress->setObjectName(QStringLiteral("1082"));
    m_pAddress->setEditable(true);
    // Text entered in the box is never added to its list.
    m_pAddress->setInsertPolicy(QComboBox::NoInsert);
    m_pAddress->setMinimumContentsLength(40);
    const QStringList typed = ReadTypedUrls(CRegistry::Instance());
    m_pAddress->addItems(typed);
    // Clears the edit text that addItems filled in, so the dialog opens with an empty box.
    m_pAddress->setEditText(QString());

    // Completion by prefix, as in the address box: the history answers each
    // keystroke, so opening the dialog reads none of it.
    m_candidates.SetTyped(typed);
    // A history that reports itself unavailable is treated as none, so only typed addresses are
    // offered.
    m_candidates.SetHistory(history && history->IsAvailable() ? history : nullptr);
    m_pCandidates = new QStringListModel(this);
    m_pCompleter = new QCompleter(m_pCandidates, this);
    // The popup shows the model's list as it stands; m_candidates does the prefix filtering, not
    // the completer.
    m_pCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pAddress->setCompleter(m_pCompleter);
    // The popup holds the keyboard while it is shown, so Tab has to be caught on the popup itself.
    m_pCompleter->popup()->installEventFilter(this);
    // textEdited fires only for user edits, so SetText (from Tab or Browse) does not refresh the
    // candidates.
    connect(m_pAddress->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QStringList candidates = m_candidates.For(text);
        m_pCandidates->setStringList(candidates);
        // With no candidates an already open popup would show stale entries, so it is hidden.
        if (candidates.isEmpty()) {
            m_pCompleter->popup()->hide();
        } else {
            m_pCompleter->complete();
        }
    });

    auto* browse = new QPushButton(Translate(QStringLiteral("&Browse...")), this);
    browse->setObjectName(QStringLiteral("1081"));
    connect(browse, &QPushButton::clicked, this, &COpenDialog::Browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Ok)->setText(Translate(QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("Cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(m_pAddress, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QString COpenDialog::Text() const
{
    return m_pAddress->currentText();
}

void COpenDialog::SetText(const QString& text)
{
    m_pAddress->setEditText(text);
}

QStringList COpenDialog::ReadTypedUrls(const CRegistry& registry)
{
    QStringList urls;
    // Counting stops at the first missing value: with "url1" and "url3" only the first is read.
    for (int i = 1;; ++i) {
        RegValue value;
        if (!registry.QueryValue(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                 QStringLiteral("url%1").arg(i), &value)) {
            break;
        }
        // A multi-string value is joined with spaces into one address.
        urls.append(value.type == RegType::MultiString ? value.multi.join(QLatin1Char(' '))
                                                       : value.string);
    }
    return urls;
}

QString COpenDialog::BrowseFilter()
{
    return QtFileDialogFilter(Translate(QLatin1String(kBrowseFilter)));
}

void COpenDialog::Browse()
{
    const QString path = QFileDialog::getOpenFileName(this, Translate(QStringLiteral("Open")),
                                                      QString(), BrowseFilter());
    // A cancelled file dialog returns an empty path, which leaves the box's text as it was.
    if (!path.isEmpty()) {
        SetText(path);
    }
}

bool COpenDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Tab takes the highlighted completion (or the first one) instead of
    // moving the focus.
    if (watched == m_pCompleter->popup() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        QAbstractItemView* popup = m_pCompleter->popup();
        QModelIndex index = popup->currentIndex();
        // With nothing highlighted, the first row of the completion model is taken.
        if (!index.isValid()) {
            index = m_pCompleter->completionModel()->index(0, 0);
        }
        if (index.isValid()) {
            SetText(index.data(Qt::DisplayRole).toString());
        }
        popup->hide();
        // Returning true consumes the Tab, so the focus stays in the dialog's box.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void COpenDialog::RunOpenCommand(QWidget* parent, CCommandRunner& runner, CUrlHistory* history)
{
    COpenDialog dialog(parent, history);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The modifiers are read when OK is accepted, not when the dialog opened; an empty text is
    // left to RunOpenDialogText.
    runner.RunOpenDialogText(dialog.Text(), QGuiApplication::queryKeyboardModifiers());
}

/*
 * Builds the engine definition dialog and saves what it holds. The constructor lays out the
 * address box, a GET and POST pair and two buttons. Save As passes the box text, the checked
 * method and the UTF-8 flag given at construction to the static SaveEngineDefinition. That step
 * strips line breaks, refuses a blank address with a warning, makes sure the quicksearch folder
 * exists, asks for a .qseg file there and writes it with WriteEngineFile. Close only rejects the
 * dialog, and a save leaves the dialog open.
 */
#include "address/quicksearch/EngineDialog.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "address/FileDialogFilter.h"
#include "address/quicksearch/SearchEngine.h"
#include "favorites/FavoriteFolders.h"
#include "language/Translate.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"

CEngineDefinitionDialog::CEngineDefinitionDialog(const QString& address, bool post, bool utf8Line,
                                                 QWidget* parent)
    : QDialog(parent), m_bUtf8Line(utf8Line)
{
    setObjectName(QStringLiteral("280"));
    setWindowTitle(Translate(QStringLiteral("Search Engine Definition")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(Translate(QStringLiteral("Search address ($key is the keyword):")), this));
    m_pAddress = new QPlainTextEdit(this);
    m_pAddress->setObjectName(QStringLiteral("1026"));
    m_pAddress->setPlainText(address);
    layout->addWidget(m_pAddress);

    auto* method = new QGroupBox(Translate(QStringLiteral("Form method")), this);
    auto* methodLayout = new QHBoxLayout(method);
    m_pGet = new QRadioButton(QStringLiteral("GET"), method);
    m_pGet->setObjectName(QStringLiteral("1097"));
    m_pPost = new QRadioButton(QStringLiteral("POST"), method);
    m_pPost->setObjectName(QStringLiteral("1096"));
    (post ? m_pPost : m_pGet)->setChecked(true);
    methodLayout->addWidget(m_pGet);
    methodLayout->addWidget(m_pPost);
    layout->addWidget(method);

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(Translate(QStringLiteral("Save &As...")), this);
    save->setObjectName(QStringLiteral("1"));
    save->setDefault(true);
    auto* close = new QPushButton(Translate(QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("2"));
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The lambda drops the path SaveAs returns, and nothing here closes the dialog after a save.
    connect(save, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 220);
}

QString CEngineDefinitionDialog::Address() const
{
    return m_pAddress->toPlainText();
}

bool CEngineDefinitionDialog::IsPost() const
{
    return m_pPost->isChecked();
}

QString CEngineDefinitionDialog::SaveAs()
{
    return SaveEngineDefinition(Address(), IsPost(), m_bUtf8Line, this);
}

QString CEngineDefinitionDialog::SaveEngineDefinition(const QString& address, bool post,
                                                      bool utf8Line, QWidget* parent)
{
    QString url = address;
    // Line breaks go before the blank test, so an address made only of newlines and spaces counts
    // as blank.
    url.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (url.trimmed().isEmpty()) {
        CPrompter::Current().Message(QStringLiteral("Url can't be blank!"), PromptButtons::Ok,
                                     PromptIcon::Warning);
        return QString();
    }
    const QString folder = GetSpecialFolder(QStringLiteral("QuickSearch"));
    // mkpath also creates missing parent folders and does nothing when the folder already exists,
    // so the file dialog can start inside it.
    QDir().mkpath(folder);
    CFileDialogRequest request;
    request.save = true;
    request.caption = Translate(QStringLiteral("Save As"));
    request.folder = folder;
    request.filter =
        QtFileDialogFilter(QStringLiteral("Quick Search Engine Definitions(*.qseg)|*.qseg||"));
    request.defaultSuffix = QStringLiteral("qseg");
    const QString path = CFileDialogs::Current().Choose(request, parent);
    // An empty path means the file dialog was cancelled. A failed write also yields an empty
    // result, so callers cannot tell the two cases apart.
    if (path.isEmpty() || !WriteEngineFile(path, url, post, utf8Line)) {
        return QString();
    }
    return path;
}

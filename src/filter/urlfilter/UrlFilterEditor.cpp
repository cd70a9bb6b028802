/*
 * Builds the URL filter's user interface: the list editor, the element menu that offers an
 * element's address for the black list, and the options page. The editor's OK hands the edited
 * entries to CUrlFilter, which rebuilds the list and writes its file at once. The element menu
 * first runs a page script that reads the address under the pointer and keeps the element in a
 * document property. It then opens the editor with that address. A second script removes the
 * element after OK, or only clears the property otherwise. Both the dialog runner and the menu
 * runner can be replaced, so neither has to block.
 */
#include "filter/urlfilter/UrlFilterEditor.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "filter/FilterListDlg.h"
#include "filter/SettingCheckBox.h"
#include "language/Translate.h"
#include "view/BrowserControl.h"
#include "view/CorvaneView.h"
#include "view/scripts/PageScripts.h"

const char kUrlFilterInstruction[] =
    "Use * to match zero or more charcters. Use @ to match a single character. A filter entry "
    "is considered to match a URL as long as it matches part of the URL. ";

namespace {

std::function<int(QDialog&)>& DialogRunner()
{
    // Empty until SetUrlFilterDialogRunner is called; an empty runner means QDialog::exec is used.
    static std::function<int(QDialog&)> run;
    return run;
}

// The page keeps the element whose address was read here until the editor
// closes; a property of the document, so a new page never inherits it.
const char kTargetProperty[] = "document.cvBlockTarget";

}  // namespace

QString UrlFilterEditorCaption(UrlFilterListKind kind)
{
    return Translate(QStringLiteral("Universal URL Filter")) + QStringLiteral(": ") +
           Translate(kind == UrlFilterListKind::Black ? QStringLiteral("Black List")
                                                      : QStringLiteral("White List"));
}

void SetUrlFilterDialogRunner(std::function<int(QDialog&)> run)
{
    DialogRunner() = std::move(run);
}

bool EditUrlFilterList(UrlFilterListKind kind, const QString& suggestion, QWidget* parent,
                       const std::function<void()>& accepted)
{
    CFilterListPolicy policy;
    policy.foldCase = true;
    policy.multiSelect = true;
    policy.starBeforeCommentMark = true;
    // Runs on OK: SetPatterns marks the list changed, and Save clears the mark again when the
    // write succeeds.
    policy.saveOnOk = [kind](const QStringList& entries) {
        CUrlFilter& filter = CUrlFilter::Instance();
        filter.SetPatterns(kind, entries);
        filter.Save(kind);
    };
    // The caption is translated here already; the dialog's translation of
    // it finds nothing more to do.
    CFilterListDlg dialog(UrlFilterEditorCaption(kind),
                          CUrlFilter::Instance().List(kind).Patterns(),
                          QStringLiteral("urlfilter.htm"), parent, std::move(policy));
    dialog.setObjectName(QStringLiteral("314"));
    dialog.SetInstruction(QString::fromLatin1(kUrlFilterInstruction));
    dialog.SetEditText(suggestion);
    const int result = DialogRunner() ? DialogRunner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    // accepted is optional, and an empty function is not called.
    if (accepted) {
        accepted();
    }
    return true;
}

void CUrlFilterElementMenu::ShowElementMenu(CCorvaneView& view, const QPoint& globalPos,
                                            const QPointF& pagePos)
{
    QMenu menu(&view);
    menu.setObjectName(QStringLiteral("340"));
    QAction* block = menu.addAction(Translate(QStringLiteral("&Block This In-Page Ad")));
    block->setObjectName(QString::number(Cmd::ID_BLOCK_IN_PAGE_AD));
    block->setData(Cmd::ID_BLOCK_IN_PAGE_AD);
    const QPointer<CCorvaneView> site(&view);
    // The view is held through a QPointer, so if the view is destroyed while the menu is open, the
    // action does nothing.
    QObject::connect(block, &QAction::triggered, &menu, [site, pagePos] {
        if (site) {
            BlockElementAt(*site, pagePos);
        }
    });
    if (m_run) {
        m_run(menu, globalPos);
    } else {
        menu.exec(globalPos);
    }
}

void CUrlFilterElementMenu::BlockElementAt(CCorvaneView& view, const QPointF& pagePos)
{
    // The script takes the element at the point, stores it in the document property and returns
    // its src. It returns an empty string when there is no element or no src. %1 and %2 are the
    // CSS pixel coordinates.
    const QString expression = QStringLiteral(
                                   "(function(){var e=document.elementFromPoint(%1,%2);%3=e;"
                                   "return e&&e.src?String(e.src):'';})()")
                                   .arg(pagePos.x())
                                   .arg(pagePos.y())
                                   .arg(QLatin1String(kTargetProperty));
    const QPointer<CCorvaneView> site(&view);
    CPageScripts(view.Control()).EvaluateInPage(expression, [site](const QString& address) {
        if (!site) {
            return;
        }
        // The form the filter matches: encoded and lower-cased.
        const QString suggestion =
            address.isEmpty() ? QString() : QUrl(address).toString(QUrl::FullyEncoded).toLower();
        const bool ok = EditUrlFilterList(UrlFilterListKind::Black, suggestion, site.data());
        // The editor is modal and runs inside this callback, so the view may be gone when it
        // returns; site is checked again before its control is used.
        CBrowserControl* control = site ? site->Control() : nullptr;
        if (!control) {
            return;
        }
        const QString forget = QStringLiteral("%1=null;").arg(QLatin1String(kTargetProperty));
        // After OK, the stored element's outerHTML is emptied, which removes it from the page, and
        // the property is cleared. After Cancel, only the property is cleared, so the page stops
        // holding the element.
        control->RunScript(
            ok ? QStringLiteral("(function(){var e=%1;%2if(e&&e.parentNode)e.outerHTML='';})()")
                     .arg(QLatin1String(kTargetProperty), forget)
               : forget,
            QStringLiteral("javascript"), EScriptWorld::Main, nullptr);
    });
}

COpUrlFilter::COpUrlFilter(std::function<void(int command)> runCommand, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    const auto addBox = [&](const char* id, const char* text, const char* setting) {
        return AddSettingCheckBox(this, layout, id, text, setting);
    };
    m_pEnable = addBox("1160", "&Enable Universal URL Filter", "EnableNSHdl");
    m_pReplace = addBox("1159", "&Replace blocked images with a picture", "ReplaceBlockedImg");
    auto* explanation = new QLabel(
        Translate(QStringLiteral("The Universal URL Filter applies to every address a page "
                                 "loads: pages, frames, scripts, style sheets and images. It is "
                                 "meant for experienced users.")),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    const auto addButton = [&](const char* id, const char* text, int command) {
        auto* button = new QPushButton(Translate(QString::fromLatin1(text)), this);
        button->setObjectName(QLatin1String(id));
        // runCommand is copied into each button's handler, and an empty function makes the buttons
        // do nothing.
        connect(button, &QPushButton::clicked, this, [runCommand, command] {
            if (runCommand) {
                runCommand(command);
            }
        });
        layout->addWidget(button);
    };
    addButton("1012", "&Black List...", Cmd::ID_URL_FILTER_BLACK_LIST);
    addButton("1013", "&White List...", Cmd::ID_URL_FILTER_WHITE_LIST);
    layout->addStretch(1);
}

void COpUrlFilter::Apply()
{
    CSettings& settings = AppSettings();
    const bool enable = m_pEnable->isChecked();
    // The filter is switched at the same time as the setting, so the next request already sees the
    // change.
    settings.SetInt(QStringLiteral("EnableNSHdl"), enable ? 1 : 0);
    SetUrlFilterEnabled(enable);
    settings.SetInt(QStringLiteral("ReplaceBlockedImg"), m_pReplace->isChecked() ? 1 : 0);
}

/*
 * Shows the tip of the day. ShowTipsDialog reads tips.txt, splits it into tips with ParseTips, and
 * opens CTipsDialog at the tip after the stored "TipNum". Every move through the tips writes the
 * current index back to "TipNum" at once. After the dialog closes, "TipNum" and "ShowTip" are
 * written. "ShowTip" is turned off once the last tip has been shown.
 */
#include "app/TipsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Settings.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

// Joins the lines between separators into one tip. For example, the lines "a", "<next tip>", "b",
// "c" give the tips "a" and "b\nc". Empty input gives one empty tip, and a separator on the last
// line gives an empty final tip.
QStringList ParseTips(const QStringList& lines)
{
    QStringList tips;
    QStringList current;
    for (const QString& line : lines) {
        if (line.trimmed() == QLatin1String("<next tip>")) {
            tips.append(current.join(QLatin1Char('\n')));
            current.clear();
        } else {
            current.append(line);
        }
    }
    tips.append(current.join(QLatin1Char('\n')));
    return tips;
}

// Moves one past the stored tip and clamps the result to a valid index. The default TipNum of -1
// gives 0. TipNum 4 with 5 tips gives clamp(5, 0, 4) = 4, so the last tip is shown again. With no
// tips, max(0, -1) keeps the range at 0..0.
int FirstTipIndex(int tipNum, int count)
{
    return std::clamp(tipNum + 1, 0, std::max(0, count - 1));
}

namespace {

QFont TipFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Courier New"), pointSize);
    font.setStyleHint(QFont::Monospace);
    // When Courier New is not installed, the system's fixed-width font is used instead, keeping
    // the requested point size.
    if (!QFontDatabase::families().contains(QStringLiteral("Courier New"))) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(pointSize);
    }
    font.setBold(bold);
    return font;
}

}  // namespace

CTipsDialog::CTipsDialog(const QStringList& tips, int tipNum, bool showTip, QWidget* parent)
    : QDialog(parent), m_tips(tips.isEmpty() ? QStringList{QString()} : tips)
{
    setWindowTitle(Translate(QStringLiteral("Tip of the Day")));
    auto* heading = new QLabel(Translate(QStringLiteral("Did you know...")), this);
    heading->setObjectName(QStringLiteral("1085"));
    heading->setFont(TipFont(14, true));
    heading->setStyleSheet(QStringLiteral("color: blue;"));
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("1023"));
    m_pText->setReadOnly(true);
    m_pText->setFont(TipFont(11, false));
    m_pShowTip = new QCheckBox(Translate(QStringLiteral("&Show tips at startup")), this);
    m_pShowTip->setObjectName(QStringLiteral("1086"));
    m_pShowTip->setChecked(showTip);

    auto* buttons = new QHBoxLayout;
    // Each navigation button calls ShowTip with a target index. That index may be out of range,
    // for example Previous on tip 0 asks for -1, and ShowTip clamps it.
    const auto addButton = [&](const char* id, const QString& text, auto move) {
        auto* button = new QPushButton(Translate(text), this);
        button->setObjectName(QLatin1String(id));
        connect(button, &QPushButton::clicked, this, move);
        buttons->addWidget(button);
    };
    addButton("4", QStringLiteral("&First"), [this] { ShowTip(0); });
    addButton("3", QStringLiteral("&Previous"), [this] { ShowTip(m_nIndex - 1); });
    addButton("6", QStringLiteral("&Next"), [this] { ShowTip(m_nIndex + 1); });
    addButton("5", QStringLiteral("&Last"), [this] { ShowTip(int(m_tips.size()) - 1); });
    auto* close = new QPushButton(Translate(QStringLiteral("&Close")), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_pText, 1);
    layout->addWidget(m_pShowTip);
    layout->addLayout(buttons);
    resize(520, 300);
    ShowTip(FirstTipIndex(tipNum, int(m_tips.size())));
}

bool CTipsDialog::ShowTipChecked() const
{
    return m_pShowTip->isChecked();
}

void CTipsDialog::ShowTip(int index)
{
    // Clamping makes First, Previous, Next and Last safe at both ends. Writing "TipNum" here keeps
    // the stored position up to date even if the dialog is left without Close.
    m_nIndex = std::clamp(index, 0, int(m_tips.size()) - 1);
    m_pText->setPlainText(m_tips.at(m_nIndex));
    AppSettings().SetInt(QStringLiteral("TipNum"), m_nIndex);
}

void ShowTipsDialog()
{
    const QStringList tips =
        ParseTips(ReadTextLines(GetProgramFolder() + QStringLiteral("tips.txt")));
    CTipsDialog dialog(tips, AppSettings().Int(QStringLiteral("TipNum")),
                       AppSettings().Int(QStringLiteral("ShowTip")) != 0,
                       QApplication::activeWindow());
    dialog.exec();
    bool showTip = dialog.ShowTipChecked();
    // The check compares against the tips read from the file. When the user ends on the last tip,
    // the dialog will not open at startup again.
    if (dialog.Index() == int(tips.size()) - 1) {
        showTip = false;  // every tip has been seen
    }
    AppSettings().SetInt(QStringLiteral("TipNum"), dialog.Index());
    AppSettings().SetInt(QStringLiteral("ShowTip"), showTip ? 1 : 0);
}

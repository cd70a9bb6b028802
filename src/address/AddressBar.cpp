#include "address/AddressBar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "language/Translate.h"

CAddressBar::CAddressBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QString::number(kBandId));
    setWindowTitle(Translate(QStringLiteral("Address")));
    m_pBox = new QComboBox(this);
    m_pBox->setEditable(true);
    // The list is the address list's business, not Return's.
    m_pBox->setInsertPolicy(QComboBox::NoInsert);
    m_pBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pBox->lineEdit()->installEventFilter(this);
    addWidget(m_pBox);
}

QString CAddressBar::Text() const
{
    return m_pBox->currentText();
}

void CAddressBar::SetText(const QString& text)
{
    QLineEdit* edit = m_pBox->lineEdit();
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(text.size()));
}

bool CAddressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit ReturnPressed(Text(), key->modifiers());
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

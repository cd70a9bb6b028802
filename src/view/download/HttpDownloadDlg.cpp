/*
 * A progress dialog made of a bar without text and a Cancel button; Cancel, Escape or closing the
 * window all go through reject(), which emits Cancelled before the dialog closes. SetTotal fixes
 * the bar's range and scale, and SetReceived moves the bar within that range. An event filter on
 * the parent's window hides the dialog and shows it again together with that window.
 */
#include "view/download/HttpDownloadDlg.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <limits>

#include "language/Translate.h"

CHttpDownloadDlg::CHttpDownloadDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("301"));
    m_pBar = new QProgressBar(this);
    m_pBar->setObjectName(QStringLiteral("1122"));
    m_pBar->setTextVisible(false);
    auto* cancel = new QPushButton(Translate(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &CHttpDownloadDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pBar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    SetTotal(0);
    if (parent) {
        parent->window()->installEventFilter(this);
    }
}

bool CHttpDownloadDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only non-spontaneous events count, that is, hides and shows the program makes itself rather
    // than those from the window system; the flag means only a dialog this filter hid is shown
    // again.
    if (watched == parentWidget()->window() && !event->spontaneous()) {
        if (event->type() == QEvent::Hide && isVisible()) {
            m_bHiddenWithParent = true;
            hide();
        } else if (event->type() == QEvent::Show && m_bHiddenWithParent) {
            m_bHiddenWithParent = false;
            show();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CHttpDownloadDlg::ShowCentred()
{
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    repaint();
}

void CHttpDownloadDlg::SetTotal(qint64 total)
{
    // A total of 0 or less is shown against kUnknownSize.
    m_nTotal = total > 0 ? total : kUnknownSize;
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    // Example: a total of 5,000,000,000 exceeds 2,147,483,647, so the scale rounds up to 3 and the
    // range becomes 0..1,666,666,666; a total that fits in an int keeps scale 1.
    m_nScale = m_nTotal > kMax ? (m_nTotal + kMax - 1) / kMax : 1;
    m_pBar->setRange(0, int(m_nTotal / m_nScale));
    m_pBar->setValue(0);
}

void CHttpDownloadDlg::SetReceived(qint64 received)
{
    // Clamping to the total keeps a count past the expected size at a full bar instead of outside
    // the range.
    m_pBar->setValue(int(qBound<qint64>(0, received, m_nTotal) / m_nScale));
}

void CHttpDownloadDlg::reject()
{
    // Emitted before closing, so listeners hear of the Cancel while the dialog still exists.
    emit Cancelled();
    QDialog::reject();
}

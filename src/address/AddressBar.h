#pragma once

// The address bar (band 59429): for now only its editable box. Return in the
// box is reported with the box's text and the modifiers of that key press;
// the frame runs it as its Enter command. The drop-down list, drops and the
// rest of the bar come later.

#include <QToolBar>

class QComboBox;

class CAddressBar : public QToolBar
{
    Q_OBJECT
public:
    static constexpr int kBandId = 59429;

    explicit CAddressBar(QWidget* parent = nullptr);

    QString Text() const;
    // Sets the text with the caret at its end, scrolled into view.
    void SetText(const QString& text);
    QComboBox* Box() const { return m_pBox; }

signals:
    void ReturnPressed(const QString& text, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_pBox = nullptr;
};

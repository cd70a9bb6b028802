#pragma once

// The main window's skin: with one, the window loses the desktop's frame and
// paints its own (bitmaps, caption text, caption buttons), takes the skin's
// shape and moves and sizes from its painted edges; without one, the desktop
// frame returns. The window's contents sit inside the skin's borders.

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "skins/Skin.h"

class QMainWindow;
class QMenu;

// A caption button painting one of four cells: normal, hover, pressed,
// disabled.
class CSkinButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CSkinButton(QWidget* parent);
    void SetCells(const QList<QImage>& cells);
    // The cell painted now (0 normal, 1 hover, 2 pressed, 3 disabled).
    int CurrentCell() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QList<QImage> m_cells;
    bool m_bHover = false;
};

class CSkinFrame : public QObject
{
    Q_OBJECT
public:
    // `runCommand` runs the caption buttons' commands (minimize, maximize,
    // close, system menu).
    CSkinFrame(QMainWindow* window, std::function<void(int)> runCommand);
    ~CSkinFrame() override;

    // Loads the named skin ("" for none). A name whose folder is not found
    // shows "Skin not found!" and changes nothing; false then.
    bool LoadSkin(const QString& name);
    // Loads the skin stored in the settings at start-up: "defskin", the
    // default, means no skin when the task bar hides itself on top.
    void LoadStoredSkin(const QString& stored);
    // The current skin's name, "" without one.
    QString Name() const { return m_skin ? m_skin->Name() : QString(); }
    const CSkin* Skin() const { return m_skin.get(); }
    // Full screen shows no caption buttons and no shape.
    void SetFullScreen(bool fullScreen);
    // The caption buttons, in the order minimize, maximize, close, system.
    CSkinButton* Button(int index) const { return m_buttons.value(index); }
    // Shows the system menu at `global` (for the system button and a right
    // click on the frame).
    void ShowSystemMenu(QPoint global);

signals:
    // The skin changed: colours, images and borders may differ.
    void AppearanceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFrameless(bool frameless);
    // Places the buttons and sets the shape for the window's size and state.
    void Arrange();
    void Paint();
    bool OnMouse(QEvent* event);

    QMainWindow* m_pWindow;
    std::function<void(int)> m_runCommand;
    std::unique_ptr<CSkin> m_skin;
    QList<CSkinButton*> m_buttons;
    bool m_bFullScreen = false;
};

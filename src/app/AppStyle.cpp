/*
 * Paints a skin's menu colours over the base style for every menu in the application. A file-level
 * pointer tracks the most recently constructed CAppStyle, which Current() returns and which the
 * destructor clears only while it still points at that object. Install() creates a style and hands
 * it to QApplication. SetMenuColours stores the colours that drawPrimitive and drawControl read on
 * each paint: the menu panel is filled with the background colour. Each menu item is pre-filled,
 * and the base style then draws its text and icon from a copied option whose palette carries the
 * skin's colours.
 */
#include "app/AppStyle.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {
// Each constructor sets this pointer, and Current() reads it.
CAppStyle* g_current = nullptr;
}

CAppStyle::CAppStyle()
{
    g_current = this;
}

CAppStyle::~CAppStyle()
{
    // The pointer is cleared only when this object is still the current one, so destroying an
    // older style leaves a newer one in place.
    if (g_current == this) {
        g_current = nullptr;
    }
}

CAppStyle* CAppStyle::Current()
{
    return g_current;
}

CAppStyle* CAppStyle::Install()
{
    auto* style = new CAppStyle;
    // QApplication takes ownership of the style, so the returned pointer must not be deleted by
    // the caller.
    QApplication::setStyle(style);
    return style;
}

void CAppStyle::SetMenuColours(const CMenuColours& colours)
{
    m_menu = colours;
}

void CAppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const
{
    // An invalid background colour falls through, so the base style draws its own panel.
    if (element == PE_PanelMenu && m_menu.back.isValid()) {
        painter->fillRect(option->rect, m_menu.back);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CAppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Any element other than a menu item is drawn unchanged by the base style, and so is any menu
    // item when no colour is set at all.
    if (element != CE_MenuItem || !item || !m_menu.IsSet()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The copy is recoloured, so the caller's option stays untouched.
    QStyleOptionMenuItem colored = *item;
    // An item counts as selected only when it is also enabled, so a disabled item under the cursor
    // keeps its normal colours.
    const bool selected = item->state & State_Selected && item->state & State_Enabled;
    if (m_menu.back.isValid()) {
        painter->fillRect(item->rect, m_menu.back);
        colored.palette.setColor(QPalette::Window, m_menu.back);
    }
    if (m_menu.iconBack.isValid() && item->menuItemType != QStyleOptionMenuItem::Separator) {
        // The icon column is at least 16 wide plus 8 of padding: maxIconWidth 24 gives 32, and 0
        // gives 24.
        const int column = qMax(item->maxIconWidth, 16) + 8;
        QRect icon = item->rect;
        icon.setWidth(column);
        if (item->direction == Qt::RightToLeft) {
            icon.moveRight(item->rect.right());
        }
        painter->fillRect(icon, m_menu.iconBack);
    }
    // This is painted after the icon column, so a selected row's highlight covers the column too.
    if (selected && m_menu.selectedBack.isValid()) {
        painter->fillRect(item->rect, m_menu.selectedBack);
        colored.palette.setColor(QPalette::Highlight, m_menu.selectedBack);
    }
    if (m_menu.text.isValid()) {
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            colored.palette.setColor(role, m_menu.text);
        }
    }
    if (m_menu.selectedText.isValid()) {
        colored.palette.setColor(QPalette::HighlightedText, m_menu.selectedText);
        // Selected items use the selected text colour for every text role, overriding the plain
        // text colour set just above.
        if (selected) {
            for (QPalette::ColorRole role :
                 {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
                colored.palette.setColor(role, m_menu.selectedText);
            }
        }
    }
    QProxyStyle::drawControl(element, &colored, painter, widget);
}

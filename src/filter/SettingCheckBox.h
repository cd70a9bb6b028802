#pragma once

// The check box of an options page that shows one on/off setting: checked
// while the setting is 1, read when the page is made.

class QBoxLayout;
class QCheckBox;
class QWidget;

// Adds to `layout` a box named `id` (the control's number) with the
// translated `text`, checked when `setting` is 1.
QCheckBox* AddSettingCheckBox(QWidget* page, QBoxLayout* layout, const char* id, const char* text,
                              const char* setting);

#pragma once

// File dialog filters written the Windows way, "Name|*.a;*.b|Other|*.*||",
// turned into a QFileDialog name filter, "Name (*.a *.b);;Other (*)". "*.*"
// becomes "*", as a file name without a dot must match "all files" too.
// Pairs with an empty pattern are left out.

#include <QString>

QString QtFileDialogFilter(const QString& windowsFilter);

#pragma once

#include <QString>

// Escapes text for an address: per UTF-16 unit, letters and digits of any
// script and "_" are kept; every other unit becomes "%" and two upper-case
// hexadecimal digits of its low byte ("€" becomes "%AC"). Search engines, the
// toolbar variables and the weather service receive exactly this form.
QString EscapeUrlText(const QString& text);

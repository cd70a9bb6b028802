#pragma once

#include <QString>

// `text` with each of : / \ * ? " < > | replaced by a space, as names taken
// from pages or elsewhere outside become file names.
QString SafeFileName(const QString& text);

// Whether `name` can stand as one path component on any system the name may
// travel to: not empty, not "." or "..", no "/", "\", ":" or control
// character (NUL among them), at most 255 bytes of UTF-8. A name from outside goes through
// SafeFileName and this check before it becomes part of a path.
bool IsSinglePathComponent(const QString& name);

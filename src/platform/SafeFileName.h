#pragma once

#include <QString>

// `text` with each of : / \ * ? " < > | replaced by a space, as names taken
// from pages or elsewhere outside become file names.
QString SafeFileName(const QString& text);

// Whether `name` can stand as one path component: not empty, not "." or "..",
// no "/" and no NUL. A name from outside goes through SafeFileName and this
// check before it becomes part of a path.
bool IsSinglePathComponent(const QString& name);

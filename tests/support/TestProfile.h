#pragma once

// A user profile for tests that run views or the main frame: the registry
// stand-in and the data folder under `root`, with the values a new user's
// registry starts with. Call it once per test process, before the first
// view is made.

#include <QString>

void UseTestProfile(const QString& root);

#pragma once

#include <QString>

// The page engine's version text ("108.0.5359.220"), asked of the engine.
QString EngineVersionText();

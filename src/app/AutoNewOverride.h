#pragma once

// "AutoNew" decides whether a typed address opens a new site. While an
// address handed over by another program is handled, "OpenExtLinksInNewWin"
// takes its place. The stored "AutoNew" is never written with the substitute,
// so a save meanwhile keeps the user's value; overrides nest, because a
// hand-over can arrive while a handler waits in a modal prompt.

// The "AutoNew" value in effect now.
int EffectiveAutoNew();

class CAutoNewOverride
{
public:
    // Puts `value` in effect until the object is destroyed.
    explicit CAutoNewOverride(int value);
    // Puts "OpenExtLinksInNewWin" in effect.
    CAutoNewOverride();
    ~CAutoNewOverride();
    CAutoNewOverride(const CAutoNewOverride&) = delete;
    CAutoNewOverride& operator=(const CAutoNewOverride&) = delete;
};

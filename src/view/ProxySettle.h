#pragma once

// Makes the page engine take a changed process proxy before the switch
// returns. The engine re-reads the application proxy only when a request
// asks for it, and that request still goes the old way; so a hidden page of
// the shared profile loads a loopback address (never proxied: nothing leaves
// the machine), answered with 204 by a small listener here, and the wait
// lasts until the process proxy has seen the engine read the current state
// and that request has ended. User input waits meanwhile, and hand-overs from
// other starts are served after the wait, not inside it.

// True when the engine took the state within `timeoutMs`; true at once when
// no process proxy is installed.
bool SettleEngineProxy(int timeoutMs = 3000);

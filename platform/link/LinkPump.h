// The link's hook into the main thread's message pump.
//
// Links do no work on threads of their own: the main loop calls PumpLinks once
// per pass of its message pump (the window layer's loop does this; tests call
// it directly), and every report (OnConnect, OnReceive, OnClose) is made from
// inside that call. timeoutMs is how long to wait for socket activity when no
// report is already due: 0 for a frame loop that must not block.
#pragma once

// Returns the number of reports made.
int PumpLinks(int timeoutMs);

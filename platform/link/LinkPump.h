// The link's hook into the main thread's message pump.
//
// Links do no work on threads of their own: the main loop calls PumpLinks once
// per pass of its message pump and waits on LinkWaitDescriptors between
// passes (the window layer's loop does both; tests call PumpLinks directly), and every report
// (OnConnect, OnReceive, OnClose) is made from inside that call. timeoutMs is how long to wait for
// socket activity when no report is already due: 0 for a frame loop that must not block.
#pragma once

#include <poll.h>

#include <vector>

// Returns the number of reports made.
int PumpLinks(int timeoutMs);
// For a loop that waits between passes: adds the descriptors of every live
// link to `fds`, so that the wait ends as bytes arrive (or a connect or a
// send completes), and returns true when a link has work due without waiting
// (a report not yet made, a name to resolve). Together with PumpLinks as a
// polled source of the window layer's queue, a server message reaches its
// handler as soon as it arrives rather than at the next tick.
bool LinkWaitDescriptors(std::vector<pollfd>* fds);

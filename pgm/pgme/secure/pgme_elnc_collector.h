// The reply side of network cable discovery: the replies that reach a
// bound UDP socket, read for a number of polls (see pgme_elnc.h for the
// reply format and the rules of a poll). pgme_elnc_locate uses it after it
// sent the request; tests hand it a socket they filled themselves.
#pragma once

#include "pgme_elnc.h"

class PGME_ELNC_COLLECTOR
{
public:
    // A poll ends after this many datagrams even when more are waiting.
    static constexpr unsigned MAX_DATAGRAMS_PER_POLL = 64;

    explicit PGME_ELNC_COLLECTOR(int socket_fd);
    // Adds the distinct well-formed replies at the head of *list, newest
    // first, and returns how many it added.
    int collect(PGME_ELNC_RECORD** list, int polls);

private:
    int m_socket;
};

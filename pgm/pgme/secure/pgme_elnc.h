// Discovery of network download cables: a UDP request to a broadcast or host
// address, and the cables' replies collected for a number of one-second
// polls.
//
// Request: "VELMONT\nREPLYPORT=<port>\n" (no NUL), sent twice from a local
// port between 4000 and 63999 chosen with rand(). Reply: a datagram whose
// first line is "VELMONT", then lines "PRODUCT=", "HOSTNAME=", "IPADDRESS="
// and "PORT=" (case-sensitive keys at the start of a line; a later line
// replaces an earlier one; at most 4095 bytes are looked at).
//
// Choices made here for robustness:
// - A reply is taken only when it is well formed: its first line is exactly
//   "VELMONT", it holds no NUL byte, it names at least one of the four
//   fields and its PORT, when given, lies between 0 and 65535. Anything
//   else is ignored, like a datagram of another protocol.
// - A poll ends after one second without a reply, as documented, but also
//   after one second of clock time or 64 datagrams while replies keep
//   arriving, so the search ends after the caller's number of polls even
//   when something floods the port.
// - Replies are split without the C library's tokenizer, so two searches
//   may run in two threads at once.
#pragma once

struct PGME_ELNC_RECORD
{
    char product[64];
    char host_name[64];
    char ip_address[24];
    int port;
    PGME_ELNC_RECORD* next;
};

// Sets *list to the distinct replies, newest first (the caller deletes each
// record), and returns their number; 0 when the socket, the binding or the
// request failed. Posts no message.
extern "C" int pgme_elnc_locate(PGME_ELNC_RECORD** list, const char* address, int port, int polls);

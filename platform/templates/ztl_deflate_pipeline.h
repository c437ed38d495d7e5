// One zlib stream deflated on several threads. The payload is cut into
// pieces; each piece is deflated on its own with the 32 KiB before it as its
// dictionary and ends on a byte boundary (a sync flush), so the pieces laid
// end to end, between the zlib header and the Adler-32 of the whole payload,
// are one stream any inflater reads. The pieces are cut where the caller
// hands them over, so the output does not depend on the threads' timing.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <vector>

class ZTL_DEFLATE_PIPELINE
{
public:
    // Receives the compressed bytes in stream order; false stops the stream.
    using SINK = std::function<bool(char* data, size_t size)>;

    ZTL_DEFLATE_PIPELINE(int level, SINK sink);
    ~ZTL_DEFLATE_PIPELINE();

    // True when zlib takes the level (-1 its default, 0 to 9).
    static bool is_valid_level(int level);

    // Hands over the next piece of the payload.
    bool add(const char* data, size_t size);
    // Writes every piece handed over so far.
    bool drain();
    // Ends the stream: the last block and the Adler-32 trailer.
    bool finish();

private:
    struct PIECE
    {
        std::string deflated;
        unsigned long adler = 0;  // of the piece's own payload bytes
        size_t length = 0;
        bool ok = true;  // false when zlib refused the piece
    };
    static PIECE deflate_piece(int level, const std::string& window, const std::string& data);

    bool write_oldest();
    bool write_header();

    int m_level;
    SINK m_sink;
    bool m_header_written;
    bool m_failed;
    unsigned long m_adler;
    std::string m_window;  // the payload's last 32 KiB, the next piece's dictionary
    std::deque<std::future<PIECE>> m_pending;
    size_t m_max_pending;
};

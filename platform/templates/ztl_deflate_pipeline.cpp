/*
 * Turns payload pieces into one zlib stream, compressing them in parallel and writing them in
 * order. add() starts a task for each piece and queues its future; write_oldest() takes results
 * from the front of the queue, so the sink sees stream order whichever task ends first. The sink
 * is called on the thread that calls add(), drain() or finish(), not by the tasks. A failure
 * sticks in m_failed and makes later calls return false. finish() comes last, after the final
 * add().
 */
#include "ztl_deflate_pipeline.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <thread>

namespace {

constexpr size_t WINDOW_SIZE = 32768;

// The FLEVEL bits zlib itself writes for a level.
unsigned header_level_bits(int level)
{
    if (level == Z_DEFAULT_COMPRESSION || level == 6)
        return 2;
    // The default level is -1 and would land here if it were not handled above.
    if (level < 2)
        return 0;
    return level < 6 ? 1 : 3;
}

}  // namespace

ZTL_DEFLATE_PIPELINE::ZTL_DEFLATE_PIPELINE(int level, SINK sink)
    : m_level(level), m_sink(std::move(sink)), m_header_written(false), m_failed(false),
      m_adler(adler32(0, nullptr, 0)),
      m_max_pending(std::clamp(std::thread::hardware_concurrency(), 1u, 8u))
{
}

ZTL_DEFLATE_PIPELINE::~ZTL_DEFLATE_PIPELINE()
{
    // Waits without writing: results not drained by now are dropped. The tasks own copies of their
    // input and do not use this object.
    for (auto& pending : m_pending)
        if (pending.valid())
            pending.wait();
}

bool ZTL_DEFLATE_PIPELINE::is_valid_level(int level)
{
    return level == Z_DEFAULT_COMPRESSION || (level >= 0 && level <= 9);
}

// One piece as raw deflate blocks ending on a byte boundary; the window
// before it lets its matches reach back into the previous piece.
ZTL_DEFLATE_PIPELINE::PIECE ZTL_DEFLATE_PIPELINE::deflate_piece(int level, const std::string& window,
                                                                const std::string& data)
{
    PIECE piece;
    piece.length = data.size();
    piece.adler = adler32_z(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size());
    z_stream stream = {};
    // Negative window bits select raw deflate, so the piece carries no zlib header or checksum of
    // its own that would break up the joined stream.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        piece.ok = false;
        return piece;
    }
    // Must come before the first deflate call; the inflater has these same bytes in its window
    // when it reaches the piece.
    if (!window.empty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(window.data()), uInt(window.size()));
    piece.deflated.resize(deflateBound(&stream, uLong(data.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    int err = Z_OK;
    // Repeats while input is left or the output filled up, as a full buffer may hide unfinished
    // flush bytes. A further call with nothing left to write returns Z_BUF_ERROR, which is no
    // failure here.
    do
    {
        if (stream.total_out == piece.deflated.size())
            piece.deflated.resize(piece.deflated.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(piece.deflated.data() + stream.total_out);
        stream.avail_out = uInt(piece.deflated.size() - stream.total_out);
        err = deflate(&stream, Z_SYNC_FLUSH);
    } while ((err == Z_OK || err == Z_BUF_ERROR) && (stream.avail_in > 0 || stream.avail_out == 0));
    piece.deflated.resize(stream.total_out);
    deflateEnd(&stream);
    piece.ok = err == Z_OK || err == Z_BUF_ERROR;
    return piece;
}

bool ZTL_DEFLATE_PIPELINE::add(const char* data, size_t size)
{
    if (m_failed)
        return false;
    if (size == 0)
        return true;
    // Copied because the task may run after the caller has reused its buffer.
    std::string piece(data, size);
    // Taken before m_window is updated: the dictionary must end just where this piece begins.
    std::string window = m_window;
    m_window.append(piece, piece.size() > WINDOW_SIZE ? piece.size() - WINDOW_SIZE : 0);
    // After a full window, a 10000-byte piece makes 42768 bytes, and the oldest 10000 go.
    if (m_window.size() > WINDOW_SIZE)
        m_window.erase(0, m_window.size() - WINDOW_SIZE);
    try
    {
        // The default policy runs the piece on a thread of its own, or
        // deferred until write_oldest when no thread can be had.
        m_pending.push_back(std::async([level = m_level, window = std::move(window), piece = std::move(piece)] {
            return deflate_piece(level, window, piece);
        }));
    }
    catch (const std::exception&)
    {
        m_failed = true;
        return false;
    }
    // A full queue makes the caller wait for the oldest piece, which bounds the memory held. With
    // a limit of 1, each piece is written at once.
    return m_pending.size() < m_max_pending || write_oldest();
}

bool ZTL_DEFLATE_PIPELINE::write_oldest()
{
    PIECE piece;
    // The thread library may fail to run a piece; zlib may refuse one.
    try
    {
        piece = m_pending.front().get();
    }
    catch (const std::exception&)
    {
        piece.ok = false;
    }
    m_pending.pop_front();
    m_failed = m_failed || !piece.ok;
    if (m_failed || !write_header())
        return false;
    // Joins the checksums by piece length without reading the payload again, so pieces must be
    // combined in stream order.
    m_adler = adler32_combine(m_adler, piece.adler, z_off_t(piece.length));
    if (!piece.deflated.empty() && !m_sink(piece.deflated.data(), piece.deflated.size()))
        m_failed = true;
    return !m_failed;
}

bool ZTL_DEFLATE_PIPELINE::write_header()
{
    if (m_header_written)
        return true;
    m_header_written = true;
    const unsigned cmf = 0x78;  // deflate with a 32 KiB window
    unsigned flg = header_level_bits(m_level) << 6;
    // Makes the two header bytes a multiple of 31, as zlib requires. At the default level flg is
    // 128, 30848 % 31 is 3, and adding 28 gives 0x9C.
    flg += 31 - (cmf * 256 + flg) % 31;
    char header[2] = {char(cmf), char(flg)};
    if (!m_sink(header, sizeof header))
        m_failed = true;
    return !m_failed;
}

bool ZTL_DEFLATE_PIPELINE::drain()
{
    while (!m_pending.empty())
        if (!write_oldest())
            return false;
    return !m_failed;
}

bool ZTL_DEFLATE_PIPELINE::finish()
{
    // With no pieces drain() writes nothing, so the header has to be written here.
    if (!drain() || !write_header())
        return false;
    // An empty final block of fixed codes, then the Adler-32, big-endian.
    char trailer[6] = {0x03, 0x00, char(m_adler >> 24), char(m_adler >> 16), char(m_adler >> 8), char(m_adler)};
    if (!m_sink(trailer, sizeof trailer))
        m_failed = true;
    return !m_failed;
}

/*
 * Compiles STAPL text into an image or an error. The in-memory read wraps its string as a block
 * source, so both overloads run one compile path.
 */
#include "pgmio_jam_reader.h"

#include "pgmio_stapl_compiler.h"

#include <algorithm>
#include <cstring>

bool PGMIO_JAM_READER::read(const PGMIO_STAPL_LEXER::SOURCE& source, const std::string& file)
{
    PGMIO_STAPL_LEXER lexer(source);
    return PGMIO_STAPL_COMPILER::compile(lexer, file, m_image, m_error, &m_statements);
}

bool PGMIO_JAM_READER::read(const std::string& text, const std::string& file)
{
    size_t at = 0;
    // at moves on with each block, so the source returns 0 once the text is used up.
    return read(
        [&](char* buffer, size_t size) {
            const size_t n = std::min(size, text.size() - at);
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return n;
        },
        file);
}

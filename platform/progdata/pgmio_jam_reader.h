// Reads a STAPL text file (".jam", JEDEC JESD71) and compiles it into the
// byte-code image (version 1) that the engine's player plays, so one
// interpreter plays both forms. The language and its bounds are
// PGMIO_STAPL_COMPILER's (pgmio_stapl_compiler.h); the first fault refuses
// the file with "STAPL file F, line N: ...".
#pragma once

#include "pgmio_jbi_image.h"
#include "pgmio_stapl_lexer.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMIO_JAM_READER
{
public:
    // False, with the refusal in error(), when the text does not compile.
    // file names the text in the refusal.
    bool read(const std::string& text, const std::string& file);
    // The same, the text read block by block from source.
    bool read(const PGMIO_STAPL_LEXER::SOURCE& source, const std::string& file);
    const std::vector<uint8_t>& image() const { return m_image; }
    // Where each statement's code begins in the image.
    const std::vector<PGMIO_JBI_STATEMENT>& statements() const { return m_statements; }
    const std::string& error() const { return m_error; }

private:
    std::vector<uint8_t> m_image;
    std::vector<PGMIO_JBI_STATEMENT> m_statements;
    std::string m_error;
};

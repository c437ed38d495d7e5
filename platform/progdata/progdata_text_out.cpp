#include "progdata_text_out.h"

namespace {

// A file's text goes out in blocks of this size: large enough that the
// writes cost nothing beside the text, small beside any image.
constexpr size_t FILE_BLOCK = 1 << 16;

}  // namespace

PROGDATA_TEXT_OUT::PROGDATA_TEXT_OUT() = default;

PROGDATA_TEXT_OUT::PROGDATA_TEXT_OUT(const std::string& path, bool private_file)
    : m_file(std::make_unique<FIO_REPLACING_FILE>(path, private_file ? FIO_REPLACING_FILE::PRIVATE
                                                                     : FIO_REPLACING_FILE::SHARED)),
      m_good(m_file->out() != nullptr)
{
    m_buffer.reserve(FILE_BLOCK + 4096);
}

void PROGDATA_TEXT_OUT::put(const char* text, size_t size)
{
    m_buffer.append(text, size);
    if (m_file && m_buffer.size() >= FILE_BLOCK)
        flush();
}

void PROGDATA_TEXT_OUT::flush()
{
    m_good = m_good && m_file->write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

bool PROGDATA_TEXT_OUT::commit()
{
    if (!m_file)
        return true;
    flush();
    return m_good && m_file->commit();
}

#include "pgmio_ccf.h"

#include <utility>

PGMIO_CCF::PGMIO_CCF(FIO_PATH output, std::string description, PGMIO_FILE_OPTIONS* options, unsigned n_pages,
                     unsigned, bool little_endian, double, double clock_divisor, bool use_checksum_as_usercode,
                     bool program_resistors)
    : m_output(std::move(output)),
      m_description(std::move(description)),
      m_file_options(options),
      m_n_pages(n_pages),
      m_freq_div(clock_divisor),
      m_chksum_as_usercode(use_checksum_as_usercode),
      m_prog_res(program_resistors)
{
    m_rpd_little_endian = little_endian;
}

// The three numbers select the compression's variant; the one variant of
// this version is "on".
void PGMIO_CCF::set_compress_bitstream(unsigned, unsigned, unsigned)
{
    m_compress_bitstream = true;
}

void PGMIO_CCF::set_decompression_pr_bitstream(unsigned, unsigned, unsigned)
{
    m_decompression_pr = true;
}

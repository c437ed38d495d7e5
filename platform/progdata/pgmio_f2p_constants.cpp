/*
 * Keeps the frame geometry and chain lengths given at construction and returns them unchanged.
 */
#include "pgm_device.h"

PGMIO_F2P_CONSTANTS::PGMIO_F2P_CONSTANTS(unsigned cb_data_width, unsigned n_frames, unsigned frame_length,
                                         std::vector<unsigned> iocsr_chain_lengths)
    : m_cb_data_width(cb_data_width),
      m_n_frames(n_frames),
      m_frame_length(frame_length),
      m_iocsr_chain_lengths(std::move(iocsr_chain_lengths))
{
}

unsigned PGMIO_F2P_CONSTANTS::get_cb_data_width() const
{
    return m_cb_data_width;
}

unsigned PGMIO_F2P_CONSTANTS::get_n_frames() const
{
    return m_n_frames;
}

unsigned PGMIO_F2P_CONSTANTS::get_frame_length() const
{
    return m_frame_length;
}

unsigned PGMIO_F2P_CONSTANTS::get_iocsr_chain_length(unsigned data_line) const
{
    return data_line < m_iocsr_chain_lengths.size() ? m_iocsr_chain_lengths[data_line] : 0;
}

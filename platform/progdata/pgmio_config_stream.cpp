#include "pgm_programming_data.h"

#include "cfg_stream.h"

bool PGMIO_CONFIG_STREAM::frame(const PGM_DEVICE& device, PGM_BIT_ARRAY& stream, uint32_t design, std::string& error)
{
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    if (jtag == nullptr || jtag->get_n_idcodes() == 0)
    {
        error = "device " + device.get_name() + " has no IDCODE for its configuration stream";
        return false;
    }
    return CFG_STREAM::frame(stream.get_data(), stream.n_bits(), jtag->idcode(0), design, error);
}

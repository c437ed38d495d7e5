// The design's sensitivity map in an SRAM object file, and the .smh the
// converter writes from it.
#include "pgmio_sensitivity_map.h"

#include "pgmio_ccf.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include <cstring>

bool pgmio_is_smh_image(const uint8_t* data, size_t size, std::string& error)
{
    if (size < 12 || std::memcmp(data, "SMH", 4) != 0)
        return error = "the sensitivity map is no .smh image", false;
    if (progdata_read32(data + 4) != 1)
        return error = "the sensitivity map has an unknown header word", false;
    std::vector<PGMIO_PACKET> packets;
    if (!PGMIO_CONTAINER::split_packets(data, size, packets, error))
        return error = "the sensitivity map is damaged: " + error, false;
    return true;
}

bool pgmio_read_smh_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out, std::string& error)
{
    if (kind != PGMIO_FILE_SOF)
        return error = "unexpected sensitivity-map packet", false;
    if (!out.get_sensitivity_map().empty())
        return error = "the file holds a sensitivity map twice", false;
    if (!pgmio_is_smh_image(packet.data, packet.length, error))
        return false;
    out.set_sensitivity_map(std::vector<uint8_t>(packet.data, packet.data + packet.length));
    return true;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_smh_packets(const PGMIO_BITFIELD& bitfield)
{
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets;
    if (bitfield.get_file_kind() == PGMIO_FILE_SOF && !bitfield.get_sensitivity_map().empty())
        packets.emplace_back(PGMIO_TAG_SENSITIVITY_MAP, bitfield.get_sensitivity_map());
    return packets;
}

bool PGMIO_CCF::write_smh()
{
    const PROGDATA_STATUS status(nullptr, false);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = get_device_chain(0, 0);
    if (chain.size() != 1)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "A sensitivity map header is written for one SRAM object file");
    const PGMIO_BITFIELD* data = chain[0]->get_bitfield();
    if (data == nullptr || data->get_sensitivity_map().empty())
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The SRAM object file of device " + chain[0]->get_device_name() +
                                                         " carries no sensitivity map of its design");
    const std::vector<uint8_t>& map = data->get_sensitivity_map();
    const std::string path = m_output.fullpath();
    if (!progdata_write_file_atomically(path, reinterpret_cast<const char*>(map.data()), map.size()))
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
    return true;
}

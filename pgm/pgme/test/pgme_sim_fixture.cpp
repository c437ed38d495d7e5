#include "pgme_sim_fixture.h"


#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

const std::vector<std::string> ps_board_devices = {"ZD5A20", "ZN1F40", "ZO2G60"};

TEST_JTAG_FAMILY::TEST_JTAG_FAMILY(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* chain, VJI_CHAIN* vji_chain,
                                   bool quiet)
    : PGME_JTAG_ALGORITHM(programmer, chain, vji_chain, "TEST", "JTAG test family", "1.0", quiet)
{
}

void TEST_JTAG_FAMILY::set_active_device(unsigned index, unsigned mask)
{
    m_n_active = 0;
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    for (unsigned i = 0; i < chain.size(); ++i)
    {
        const bool active = (index == PGME_ALL_DEVICES || index == i) && (chain[i]->get_operation_mask() & mask);
        m_op_mask[i].active = active ? 1 : 0;
        m_n_active += active ? 1 : 0;
    }
    m_jtag_chain->set_padding(index);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = index;
}

void PGME_SIM_FIXTURE::SetUp()
{
    ZENTREL_SIM_TEST::SetUp();
    ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
}

void PGME_SIM_FIXTURE::use_board(const std::string& text)
{
    use_boards(write_board("board.json", text));
}

void PGME_SIM_FIXTURE::make_chain(const std::vector<std::string>& devices, unsigned mask)
{
    m_owned.clear();
    m_chain.clear();
    for (const std::string& name : devices)
    {
        m_owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(name)));
        m_owned.back()->set_operation_mask(mask);
        m_owned.back()->set_position(uint32_t(m_chain.size()));
        m_chain.push_back(m_owned.back().get());
    }
}

std::vector<uint8_t> PGME_SIM_FIXTURE::region(const std::string& board, unsigned index, const std::string& device,
                                              const std::string& name, uint64_t& bits) const
{
    const std::filesystem::path path =
        m_dir / "state" / board / ("d" + std::to_string(index) + "-" + device + "." + name + ".bin");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bits = 0;
    if (data.size() < 72)
        return {};
    std::memcpy(&bits, data.data() + 64, 8);
    return std::vector<uint8_t>(data.begin() + 72, data.end());
}

std::string PGME_SIM_FIXTURE::bit_text(const uint8_t* bits, uint64_t first, uint64_t count)
{
    std::string text;
    for (uint64_t i = first; i < first + count; ++i)
        text += (bits[i / 8] >> (i % 8)) & 1 ? '1' : '0';
    return text;
}

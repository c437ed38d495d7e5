#include "pgme_jbi_test_player.h"

#include "pgme_stapl_assembler.h"

#include <cstdlib>

namespace {

std::string bits(const uint8_t* data, unsigned count)
{
    std::string text;
    for (unsigned i = 0; i < count; ++i)
        text += data != nullptr && ((data[i / 8] >> (i % 8)) & 1) ? '1' : '0';
    return text;
}

}  // namespace

VJI_ERROR RECORDING_PLAYER::any_sequence(unsigned clocks, const uint8_t* tdi, const uint8_t* tms, uint8_t* tdo)
{
    unsigned control = 0, khz = 0;
    if (chain != nullptr)
    {
        vji_get_parameter(chain, "Set_TCK_Frequency_Control", &control);
        vji_get_parameter(chain, "Set_TCK_Frequency_KHz", &khz);
    }
    sends.push_back({bits(tms, clocks), bits(tdi, clocks), control, khz});
    if (fail_with != VJI_NO_ERROR)
        return fail_with;
    if (get_open() == nullptr)
        return VJI_NO_ERROR;
    return PGME_JBI_ALGORITHM::any_sequence(clocks, tdi, tms, tdo);
}

void PGME_JBI_FIXTURE::SetUp()
{
    PGME_SIM_FIXTURE::SetUp();
    vji_test_reset();
    setenv("ZENTREL_SIM_BOARDS", "sample", 1);
    ASSERT_TRUE(m_engine.set_hardware(1));
}

void PGME_JBI_FIXTURE::TearDown()
{
    m_driver.end();
    PGME_SIM_FIXTURE::TearDown();
}

void PGME_JBI_FIXTURE::open()
{
    ASSERT_TRUE(m_driver.init(m_engine.get_chain_id()));
    m_player.chain = m_engine.get_chain_id();
}

int PGME_JBI_FIXTURE::play(const std::vector<uint8_t>& image, const char* action, const std::vector<const char*>& list)
{
    if (m_player.get_open() == nullptr)
        open();
    std::vector<const char*> terminated = list;
    terminated.push_back(nullptr);
    m_exit = -1;
    m_error_address = -1;
    return m_player.jbi_execute(image.data(), long(image.size()), nullptr, 0, action,
                                list.empty() ? nullptr : terminated.data(), &m_error_address, &m_exit, nullptr);
}

int PGME_JBI_FIXTURE::play_text(const std::string& text, const char* action, const std::vector<const char*>& list)
{
    std::string error;
    const std::vector<uint8_t> image = pgme_stapl_assemble(text, &error);
    EXPECT_TRUE(error.empty()) << error;
    return play(image, action, list);
}

// Generic quad-SPI size names of flash names.
#include "pgme_programmer.h"

#include "messaging.h"

#include <gtest/gtest.h>

// Checks the generic names worked out from a flash name's size and its cascade factor: KELSQ256*2
// is 256 * 2 = 512, so QSPI512MB, and KELSQ512 * 3 is 1536, named QSPI1GB. KELSQ16 and KELSO4 come
// back unchanged.
TEST(PgmeGenericQspiName, SizesOfKnownPrefixesAndNamesLeftAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"MT25QU512", "QSPI512MB"}, {"MT25QU01G", "QSPI1GB"},   {"KELSQ256*2", "QSPI512MB"},
        {"KELSQL1024", "QSPI1GB"},  {"S25FL128S", "QSPI128MB"}, {"KELSQ16", "KELSQ16"},
        {"KELSQ4A", "KELSQ4A"},     {"KELSO4", "KELSO4"},       {"MX66L2G", "QSPI2GB"},
        {"KELSQ512 * 3", "QSPI1GB"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PGME_PROGRAMMER::get_generic_qspi_name(name), expected) << name;
}

// The factor 4 breaks the limit; 3 still passes in the cases above.
TEST(PgmeGenericQspiName, TooManyCascadedFlashesIsAnInternalError)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { PGME_PROGRAMMER::get_generic_qspi_name("KELSQ256*4"); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"count > 0 && count <= PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT"});
}

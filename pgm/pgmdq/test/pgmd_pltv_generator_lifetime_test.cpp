// The rig tables are built while their module loads and released when it
// unloads, row by row from the last, the tables in the reverse order of
// their building; twice, so the second load builds them anew. The test
// program's operator delete records which table texts are released, in
// which order.
#include "pgmd_pltv_generator_tables.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

bool g_recording = false;
std::vector<const void*> g_released;

}  // namespace

// Paired with the delete below, so allocation and release stay one family.
void* operator new(std::size_t size)
{
    if (void* pointer = std::malloc(size ? size : 1))
        return pointer;
    throw std::bad_alloc();
}

namespace {

void release(void* pointer) noexcept
{
    if (g_recording && pointer)
    {
        g_recording = false;  // the vector's own growth is not recorded
        g_released.push_back(pointer);
        g_recording = true;
    }
    std::free(pointer);
}

}  // namespace

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

namespace {

bool still_mapped()
{
    void* handle = dlopen(PGMD_TABLES_PROBE_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

template <class T>
const T* symbol(void* handle, const char* name)
{
    return static_cast<const T*>(dlsym(handle, name));
}

// Where the released texts stand in the order of release; -1 for one that
// was not released.
std::vector<long> release_positions(const std::vector<const void*>& texts)
{
    std::vector<long> positions;
    for (const void* text : texts)
    {
        long position = -1;
        for (size_t i = 0; i < g_released.size(); ++i)
            if (g_released[i] == text)
                position = static_cast<long>(i);
        positions.push_back(position);
    }
    return positions;
}

TEST(PgmdPltvTablesLifetime, BuiltAtLoadReleasedInReverseAtUnloadTwice)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        ASSERT_FALSE(still_mapped());
        void* handle = dlopen(PGMD_TABLES_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();

        // Copies come out right only when their source was built first.
        const auto* schemes = symbol<PGMD_PLTV_TYPE_INFO>(handle, "PGMD_PLTV_SCHEME_LIST");
        const auto* flashes = symbol<PGMD_PLTV_TYPE_INFO>(handle, "PGMD_PLTV_FLASH_LIST");
        const auto* database = symbol<PGMD_PLTV_DATABASE_INFO>(handle, "PGMD_PLTV_DATABASE_LIST");
        const auto* active = symbol<PGMD_PLTV_TYPE_INFO>(handle, "PGMD_PLTV_ACTIVE_FLASH_LIST");
        const auto* mapping = symbol<PGMD_PLTV_MAPPING>(handle, "PGMD_PLTV_MAPPING_LIST");
        // A std::string array's symbol carries the string's ABI tag.
        const auto* strings = symbol<std::string>(handle, "_Z19PGMD_DUT_STRING_MAPB5cxx11");
        ASSERT_TRUE(schemes && flashes && database && active && mapping && strings);
        EXPECT_EQ(database[3].name, "DRVVD630Z6");
        EXPECT_EQ(strings[1], "HLCVD410X2");
        EXPECT_EQ(flashes[6].name, "KELSQ");
        EXPECT_EQ(active[0].short_name, "No Quad");
        EXPECT_EQ(mapping[PGMD_PLTV_FLASH_INDEX].list, flashes);
        EXPECT_EQ(mapping[PGMD_PLTV_FLASH_CARD_INDEX].count, 8u);

        // Texts long enough to live on the heap, in the order of building.
        std::vector<const void*> texts;
        for (unsigned row = 1; row < 4; ++row)
            texts.push_back(schemes[row].name.data());  // "Fast Passive Parallel x8" ...
        for (unsigned row = 0; row < 6; ++row)
            texts.push_back(flashes[row].name.data());  // "P30 2Gb 16-bits CFI flash" ...
        texts.push_back(strings[4 * 4].data());         // "DUT_FAMILY_ATOM_NAME", built last

        g_released.clear();
        g_recording = true;
        EXPECT_EQ(dlclose(handle), 0);
        g_recording = false;
        EXPECT_FALSE(still_mapped());

        const std::vector<long> positions = release_positions(texts);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ASSERT_GE(positions[i], 0) << "text " << i << " not released";
            if (i > 0)
            {
                EXPECT_LT(positions[i], positions[i - 1]) << "text " << i << " released before text " << i - 1;
            }
        }
    }
}

}  // namespace

// A debug recorder with its program folder in a fresh temporary folder and
// its state as at load, and readers of the file it writes.
#pragma once

#include "guarded_settings.h"
#include "zentrel_test_oracles.h"
#include "temp_folder_fixture.h"

#include "settings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

inline void reset_recorder()
{
    PGM_DEBUG::PGM_DEBUG_LEVEL = 0xFFFFFFFF;
    PGM_DEBUG::PGM_DEBUG_MSG.clear();
    PGM_DEBUG::PGM_DEBUG_INI.clear();
}

// The recording switch on (a timed code without expiry) at the stored level.
inline void switch_recording_on(CFG_TEST_OVERRIDE& settings, const std::string& level)
{
    const PGM_COMMON_INI_STRUCT& recording =
        PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_DEBUG_RECORDING];
    const PGM_COMMON_INI_STRUCT& level_row =
        PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_INTEGER_DEBUG_LEVEL];
    settings.set(plain_name(recording), timed_value(recording, 0));
    settings.set(plain_name(level_row), guarded_value(level_row, level));
}

inline void enable(CFG_TEST_OVERRIDE& settings, const std::string& name)
{
    settings.set(name, "on");
}

// CRC-16/MODBUS, bit by bit.
inline unsigned short modbus(const std::string& bytes)
{
    return zentrel_crc16_reflected(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0xFFFF, 0xA001);
}

class DEBUG_RECORDER_FIXTURE : public TEMP_FOLDER_TEST
{
protected:
    void SetUp() override
    {
        TEMP_FOLDER_TEST::SetUp();
        pgm_common_test_set_program_folder(m_dir.string());
        reset_recorder();
    }
    void TearDown() override
    {
        // Nothing pending may reach the test program's own folder at exit.
        reset_recorder();
        pgm_common_test_set_program_folder("");
        TEMP_FOLDER_TEST::TearDown();
    }

    std::string dbg_file() const { return (m_dir / "programmer.dbg").string(); }

    // The texts of the file's records, read with zlib, after checking the
    // records fill the file up to its trailer.
    std::vector<std::string> record_texts() const
    {
        const std::string file = read_file(dbg_file());
        std::vector<std::string> texts;
        size_t at = 0;
        auto dword = [&](size_t from) {
            return DWORD(BYTE(file[from])) | DWORD(BYTE(file[from + 1])) << 8 | DWORD(BYTE(file[from + 2])) << 16 |
                   DWORD(BYTE(file[from + 3])) << 24;
        };
        while (file.size() >= 2 && at + 8 <= file.size() - 2)
        {
            const DWORD compressed = dword(at);
            std::string text(dword(at + 4), '\0');
            uLongf size = uLongf(text.size());
            EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                                 reinterpret_cast<const Bytef*>(file.data() + at + 8), compressed),
                      Z_OK);
            texts.push_back(text);
            at += 8 + compressed;
        }
        EXPECT_EQ(at + 2, file.size());
        return texts;
    }

    std::vector<std::string> leftover_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

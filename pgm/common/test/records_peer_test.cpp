// Checks of the debug records, the parts-list signature and the scrambled
// texts against Python's zlib and crcmod (Debian's /usr/bin/python3).
#include "debug_recorder_fixture.h"
#include "internal_error.h"

#include "pgm_common_scramble_alphabet.h"
#include "threads.h"

#include <random>
#include <sstream>

namespace {

const char* const PYTHON = "/usr/bin/python3";

std::string oracle(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{PYTHON, std::string(ZENTREL_SOURCE_DIR) + "/pgm/common/test/records_oracle.py"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    EXPECT_TRUE(thr_run_process(command, options, result)) << result.error_text;
    EXPECT_EQ(result.status, 0) << result.error_output;
    return result.output;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        list.push_back(line);
    return list;
}

std::string hex(const std::string& bytes)
{
    return PGM_COMMON::convert_byte_array_to_standard_hex_string(reinterpret_cast<const BYTE*>(bytes.data()),
                                                                 DWORD(bytes.size()), true, false);
}

std::string random_bytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(generator() % 7 == 0 ? generator() : 'a' + generator() % 4);
    return bytes;
}

class RecordsPeer : public DEBUG_RECORDER_FIXTURE
{
};

TEST_F(RecordsPeer, PythonZlibReadsTheDebugRecordsAndCrcmodTheTrailer)
{
    CFG_TEST_OVERRIDE settings;
    switch_recording_on(settings, "100");
    enable(settings, "PGM_ENABLE_PEER_DEBUG");
    std::string expected_first;
    for (int i = 0; i < 40; ++i)
    {
        const std::string message = "line " + std::to_string(i) + " " + random_bytes(20, unsigned(i));
        expected_first += "PEER: " + message + "\n";
        PGM_DEBUG::print_msg("peer", "", 3, message);
    }
    PGM_DEBUG::print_msg("peer", "", 3, "tail");
    PGM_DEBUG::write_msg();

    const std::vector<std::string> texts = lines(oracle({"dbg", dbg_file()}));
    // One record written once the text passed 1000 characters, one by the flush.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GT(texts[0].size(), 2000u);
    std::string all;
    for (const std::string& text : texts)
        all += text;
    EXPECT_EQ(all, hex(expected_first + "PEER: tail\n"));
}

TEST_F(RecordsPeer, CrcmodSignsPartsListsAsTheReaderChecksThem)
{
    for (size_t size : {size_t(2), size_t(3), size_t(4097)})
    {
        const std::string content = random_bytes(size, unsigned(size));
        const std::string file = (m_dir / "content.bin").string();
        write_file(file, content);
        const std::vector<std::string> signature = lines(oracle({"signature", file}));
        ASSERT_EQ(signature.size(), 1u);
        EXPECT_EQ(PGM_COMMON::pgm_parts_signature(reinterpret_cast<const BYTE*>(content.data()), DWORD(size)),
                  signature[0])
            << size;
        const std::string list = content + "# Signature: " + signature[0] + "\n";
        write_file(file, list);
        DWORD read_size = 0;
        std::unique_ptr<BYTE[]> data(PGM_COMMON::read_pgm_parts(file, read_size));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), read_size), list);
    }
}

TEST_F(RecordsPeer, PythonScramblesAndUnscramblesAsTheLibraryDoes)
{
    const std::string alphabet = PGM_COMMON_SCRAMBLE_ALPHABET;
    for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(5000)})
    {
        const std::string data = random_bytes(size, unsigned(size) + 100);
        const std::string file = (m_dir / "data.bin").string();
        write_file(file, data);
        const std::string ours = PGM_COMMON_SECURITY::encode_text_file(file);
        EXPECT_EQ(lines(oracle({"unscramble", alphabet, ours})), std::vector<std::string>{hex(data)}) << size;
        const std::vector<std::string> theirs = lines(oracle({"scramble", alphabet, file}));
        ASSERT_EQ(theirs.size(), 1u);
        EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(theirs[0]), data) << size;
    }
}

}  // namespace

// The manager's configuration flows: active serial through the DUT's
// loader image, passive from the rig board (with the design-security
// sequence), passive through the flash card's loader; and the raw-file
// reader. The flows name and make the files; the rig engine does the
// hardware work.
//
// The converter zentrel_cpf runs as a child with an argument vector, found
// as the engine finds the programs (PGMD_PLTV_PROGRAM_FOLDER, else the
// installation's "bin"). A design-security test passes only when the DUT
// refused both streams it had no key for and took the one of its key.
#include "pgmd_pltv_manager.h"

#include "genutil.h"
#include "messaging.h"
#include "pgmd_common.h"
#include "pgmd_common_msgs.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator.h"
#include "threads.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* const key_names = ":Key1:Key2";

// Far above any device's raw configuration file.
constexpr uint64_t k_most_raw_file_bytes = uint64_t(1) << 30;

void refuse(MSG_POST* message, std::vector<std::string>* log)
{
    PGMD_PLTV_ENGINE::post_into(message, log);
}

std::string pgm_db()
{
    return gen_get_unshipped_data_fullpath() + "/pgm_db/";
}

void add_lines(std::vector<std::string>& log, std::initializer_list<const char*> lines)
{
    log.insert(log.end(), lines.begin(), lines.end());
}

// The converter's words for one output.
std::vector<std::string> converter_words(bool compressed, const std::string& key_file, const std::string& design,
                                         const std::string& output)
{
    std::vector<std::string> words{PGMD_PLTV_ENGINE::program_path("zentrel_cpf")};
    if (compressed)
        words.push_back("--option=" + pgm_db() + "cmp_option.txt");
    if (!key_file.empty())
        words.push_back("--key=" + key_file + key_names);
    words.insert(words.end(), {"-c", design, output});
    return words;
}

}  // namespace

bool PGMD_PLTV_MANAGER::active_configure_dut(unsigned dut, unsigned scheme, unsigned freq, unsigned vccpgm,
                                             uint32_t idcode, unsigned slot, unsigned msel, unsigned jtag_msel,
                                             uint32_t preload, bool flash_content_present,
                                             std::vector<std::string>* log)
{
    const std::string image = m_generator->get_sfl_jic(dut, scheme, freq, vccpgm);
    const std::string kelsq128 = m_generator->hack_jic_file(image, "kelsq128");
    const std::string kelsq256 = m_generator->hack_jic_file(image, "kelsq256");
    if (FIO_FILE_SYSTEM::exists(kelsq128) && FIO_FILE_SYSTEM::exists(kelsq256))
        return m_engine->active_configure_dut(dut, scheme, slot, msel, jtag_msel, preload, idcode,
                                              flash_content_present, image, log);
    for (const char* flash : {"kelso128", "kelsq128", "kelsq256"})
    {
        const std::string variant = m_generator->hack_jic_file(image, flash);
        if (!FIO_FILE_SYSTEM::exists(variant))
            refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED(variant + " does not exist"), log);
    }
    return false;
}

bool PGMD_PLTV_MANAGER::make_raw_file(const std::string& design, const std::string& raw, const std::string& ekp,
                                      bool compressed, bool design_security, std::vector<std::string>* log)
{
    const std::string real_keys = design_security ? pgm_db() + "real_keys.key" : "";
    bool made = thr_run(converter_words(compressed, real_keys, design, raw)) == 0;
    if (made && design_security)
    {
        FIO_PATH faked(ekp);
        faked.extension("");
        made = thr_run(converter_words(compressed, real_keys, design, ekp)) == 0 &&
               thr_run(converter_words(compressed, pgm_db() + "faked_keys.key", design,
                                       std::string(faked) + "_faked.ekp")) == 0;
    }
    if (!made)
        refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to generate RBF file"), log);
    return made;
}

bool PGMD_PLTV_MANAGER::passive_configure_dut(unsigned dut, uint32_t idcode, unsigned slot, unsigned width,
                                              unsigned ratio, unsigned msel, unsigned jtag_msel, uint32_t preload,
                                              bool compressed, std::string file, unsigned extra,
                                              bool design_security, std::vector<std::string>* log,
                                              bool* raw_file_ready)
{
    const std::string name = PGMD_PLTV_DUT_LIST[dut].name;
    const std::string cwd = FIO_FILE_SYSTEM::get_current_directory();
    const std::string cmp = compressed ? "_cmp" : "";
    const FIO_PATH given(file);
    const std::string extension = stl_tolower(given.extension());
    const bool usable = !file.empty() && FIO_FILE_SYSTEM::exists(file) && !design_security;

    std::string raw, design = pgm_db() + "dut_" + name + cmp + ".sof";
    bool default_design = true;
    const std::string ekp = cwd + "/dut_" + name + cmp + "_ds.ekp";
    const std::string faked_ekp = cwd + "/dut_" + name + cmp + "_ds_faked.ekp";
    if (usable && extension == "rbf")
        raw = file;
    else
    {
        std::string base = cwd + "/dut_" + name;
        if (usable && extension == "sof")
        {
            design = file;
            default_design = false;
            const std::string filename = given.filename();
            base = cwd + "/" + filename.substr(0, filename.size() - 4);
        }
        raw = base + cmp + (design_security ? "_ds" : "") + ".rbf";
        if (!(raw_file_ready && *raw_file_ready) &&
            !make_raw_file(design, raw, ekp, compressed, design_security, log))
            return false;
    }

    std::printf("RBF: %s\n", raw.c_str());
    unsigned size = 0;
    std::unique_ptr<uint8_t[]> data(read_rbf(raw, size, extra));
    if (!data)
    {
        refuse(MSG_PGMD_COMMON::E::FILE_IO_ERROR(raw), log);
        return false;
    }
    if (raw_file_ready)
        *raw_file_ready = true;
    if (!design_security)
        return m_engine->passive_configure_dut(dut, slot, width, ratio, msel, jtag_msel, preload, idcode, size,
                                               data.get(), compressed, default_design, false, nullptr, "", log);
    std::printf("EKP: %s\n", ekp.c_str());
    std::printf("Faked EKP: %s\n", faked_ekp.c_str());
    return design_security_sequence(dut, idcode, slot, width, ratio, msel, jtag_msel, preload, compressed, size,
                                    data.get(), ekp, faked_ekp, log);
}

bool PGMD_PLTV_MANAGER::design_security_sequence(unsigned dut, uint32_t idcode, unsigned slot, unsigned width,
                                                 unsigned ratio, unsigned msel, unsigned jtag_msel, uint32_t preload,
                                                 bool compressed, unsigned size, const uint8_t* data,
                                                 const std::string& ekp, const std::string& faked_ekp,
                                                 std::vector<std::string>* log)
{
    std::vector<std::string> local;
    std::vector<std::string>& lines = log ? *log : local;
    add_lines(lines, {"*************************************", "*", "* Testing Design Security", "*",
                      "*************************************", "",
                      "1. Configure DUT with encrypted configuration data but without programming EKP", ""});
    auto attempt = [&](bool program_key, const std::string& key, bool& condone_failed) {
        condone_failed = false;
        return m_engine->passive_configure_dut(dut, slot, width, ratio, msel, jtag_msel, preload, idcode, size, data,
                                               compressed, true, program_key, &condone_failed, key, &lines);
    };
    bool condone_failed = false;
    bool result = false;
    if (attempt(false, "", condone_failed) || !condone_failed)
        add_lines(lines, {"", "****** Unexpected Design Security behaviour *******",
                          "Without EKP programmed, we should expect configuration fails and CONDONE fails to go high",
                          ""});
    else
    {
        add_lines(lines, {"", "2. Configure DUT with encrypted configuration data but with a faked EKP programmed", ""});
        if (attempt(true, faked_ekp, condone_failed) || !condone_failed)
            add_lines(lines, {"", "****** Unexpected Design Security behaviour *******",
                              "A faked EKP had been programmed, we should expect configuration fails and CONDONE "
                              "fails to go high",
                              ""});
        else
        {
            if (log)
                add_lines(lines, {"", "3. Configure DUT with encrypted configuration data with EKP programmed", ""});
            else
                add_lines(lines,
                          {"", "3. Configure DUT with encrypted configuration data but with EKP programmed", ""});
            result = attempt(true, ekp, condone_failed);
        }
    }
    for (const std::string& line : local)
        std::printf("%s\n", line.c_str());
    return result;
}

bool PGMD_PLTV_MANAGER::pfl_passive_configure_dut(unsigned dut, unsigned scheme, unsigned memory, std::string* slots,
                                                  uint32_t idcode, bool flash_content_present,
                                                  std::vector<std::string>* log, bool& flash_ready)
{
    bool dut_found = false, card_found = false;
    const std::vector<std::string> slot_texts(slots, slots + 4);
    const std::string loader = m_generator->get_pfl_path(dut, scheme, memory, slot_texts, dut_found, card_found);
    const std::string content = m_generator->get_pfl_pof_path(dut);
    if (!dut_found)
        MSG_INTERNAL_ERROR::report("dut_status", PGMD_COMMON_MODULE, "pgmd_pltv_manager", __LINE__);
    flash_ready = false;
    if (!card_found)
    {
        refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to determine FLASH location"), log);
        return false;
    }
    if (loader.empty())
        MSG_INTERNAL_ERROR::report("!pfl_path.empty()", PGMD_COMMON_MODULE, "pgmd_pltv_manager", __LINE__);
    for (const std::string& path : {loader, content})
        if (!FIO_FILE_SYSTEM::exists(path))
        {
            refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED(path + " does not exist"), log);
            return false;
        }
    const std::string flash = PGMD_PLTV_FLASH_DATABASE_LIST[memory].device;
    const std::string verify_cdf = m_generator->gen_flash_cdf(loader, content, flash, false);
    if (verify_cdf.empty())
    {
        refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to generate flash verification CDF"), log);
        return false;
    }
    const std::string program_cdf = m_generator->gen_flash_cdf(loader, content, flash, true);
    if (program_cdf.empty())
    {
        refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to generate flash program CDF"), log);
        return false;
    }
    if (!flash_content_present)
    {
        if (!m_engine->program_flash(program_cdf, verify_cdf, log))
        {
            flash_ready = false;
            refuse(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to program flash content"), log);
            return false;
        }
    }
    else if (log)
        log->push_back("Skip programming flash because Pellam Trelvin determine the content of the memory is same "
                       "as previous test case");
    flash_ready = true;
    bool pass_flag = false;
    const bool page0 = m_engine->pfl_passive_configure_dut(loader, false, idcode, true, pass_flag, log);
    const bool page1 = m_engine->pfl_passive_configure_dut(loader, true, idcode, pass_flag, pass_flag, log);
    return page0 && page1;
}

uint8_t* PGMD_PLTV_MANAGER::read_rbf(FIO_PATH path, unsigned& size, unsigned extra)
{
    size = 0;
    // The reader takes a regular file only: opening a FIFO would wait for a
    // writer, and a folder's end is no length.
    std::vector<uint8_t> bytes;
    FIO_READ_ERROR refused;
    const bool read = fio_read_file(path.fullpath(), k_most_raw_file_bytes, bytes, refused);
    std::printf("Extra 0xFF count : %u\n", extra);
    if (!read)
        return nullptr;
    uint8_t* data = new uint8_t[bytes.size() + extra];
    std::fill(std::copy(bytes.begin(), bytes.end(), data), data + bytes.size() + extra, uint8_t(0xFF));
    size = unsigned(bytes.size()) + extra;
    return data;
}

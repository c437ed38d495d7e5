/*
 * Gathers the paths a conversion setup reads and tests paths about to be written for conflicts.
 * cpfcore_setup_files walks the setup and returns a flat list in the form that
 * cpfcore_overwrite_refusal takes as its read list. The refusal check stops at the first conflict
 * and returns it as text, with the written path in refused. Neither function keeps state between
 * calls.
 */
#include "cpfcore_written_files.h"

#include "filepaths.h"
#include "pgmio_ccf.h"

namespace {

// A setup's widest page: the window's 64 lanes.
constexpr unsigned CPFCORE_MAX_WIDTH = 64;

}  // namespace

std::string cpfcore_overwrite_refusal(const std::vector<std::string>& written, const std::vector<std::string>& read,
                                      const std::string& reader, std::string& refused)
{
    for (size_t i = 0; i < written.size(); ++i)
    {
        // Set before the tests, so that an early return already names the file in conflict; it is
        // cleared once all have passed.
        refused = written[i];
        const std::string input = fio_input_overwritten_by(written[i], read);
        if (!input.empty())
            return "the output would be written over " + input + ", which " + reader + " reads";
        // Looking only at earlier entries tests each pair once: the third file is compared with
        // the first and second.
        for (size_t j = 0; j < i; ++j)
            if (written[i] == written[j] || fio_same_file(written[i], written[j]))
                return "it is also the file " + written[j] + " of this run; one would replace the other";
    }
    refused.clear();
    return std::string();
}

std::vector<std::string> cpfcore_setup_files(const PGMIO_CCF& setup)
{
    std::vector<std::string> files;
    const auto add = [&files](const std::string& file) {
        // Unset paths come back empty and are dropped here, so the callers below need no test of
        // their own.
        if (!file.empty())
            files.push_back(file);
    };
    for (unsigned page = 0; page < setup.get_n_pages(); ++page)
        for (unsigned position = 0; position < CPFCORE_MAX_WIDTH; ++position)
            for (unsigned device = 0; device < setup.get_n_sof_files(position, page); ++device)
            {
                add(setup.get_sof_path(device, position, page));
                const PGMIO_CCF_DEVICE_KEYS& keys = setup.get_device_keys(device, position, page);
                for (const std::string* key : {&keys.key_path, &keys.key_file_1, &keys.key_file_2})
                    add(*key);
            }
    for (const PGMIO_CCF_RAW_FILE& raw : setup.get_raw_files())
        add(raw.m_file.path.fullpath());
    for (const PGMIO_CCF_HEX_FILE& hex : setup.get_hex_files())
        add(hex.path);
    for (const PGMIO_CCF_PR_FILE& pr : setup.get_pr_sof_files())
        add(pr.m_path);
    if (const PGMIO_CCF_BOOT_INFO* boot = setup.get_boot_info())
        add(boot->m_load_memory_file);
    add(setup.get_boot_info_file().fullpath());
    add(setup.get_difference_file().fullpath());
    return files;
}

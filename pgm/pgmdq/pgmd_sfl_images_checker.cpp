// The loader-image checker's completeness check: every part of the parts
// list against the images of the helper-image folder, in the old flow (named
// after the programmer name) or the new flow (named after POF id and
// IDCODE), with the missing new-flow images generated and the report mailed.
#include "pgmd_sfl_images_checker.h"
#include "pgmd_sfl_images_checker_tables.h"

#include "dev_part_manager.h"
#include "devicenames.h"
#include "flashdb.h"
#include "genutil.h"
#include "messaging.h"
#include "pgm_common_export.h"
#include "pgmd_common.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <limits>

namespace {

const uint32_t EXCLUDED_FLAG = 2;
// The parts list of every device there is stays far below this.
constexpr uint64_t MOST_PARTS_LIST_BYTES = uint64_t(64) << 20;

// One record of the parts list, with the fields the check reads.
struct PART_RECORD
{
    std::string name;
    std::string family;
    long package_number = 0;
    long flags = 0;
    long idcode_count = 0;
    std::string idcode;
};

void skip_line(std::istream& in)
{
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// The next record; false at the end or at a field that does not read (the
// record is then not checked). Comment lines are skipped.
bool read_record(std::istream& in, PART_RECORD& record)
{
    std::string unused;
    for (;;)
    {
        if (!(in >> record.name))
            return false;
        if (record.name[0] != '/')
            break;
        skip_line(in);
    }
    record.idcode.clear();
    if (!(in >> unused >> unused >> record.family >> unused >> record.package_number >> unused >> unused >> unused >>
          record.flags >> unused >> unused >> unused >> unused >> unused >> record.idcode_count))
        return false;
    if (record.idcode_count > 0 && !(in >> record.idcode))
        return false;
    skip_line(in);
    return true;
}

void progress(unsigned count)
{
    std::string text = count % 50 == 0 ? "   ." : ".";
    if (count % 5 == 4)
        text += " ";
    if (count % 50 == 49)
        text += "\n";
    std::fputs(text.c_str(), stdout);
}

// Prints the text and appends it to the report.
void tell(std::string& report, const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    report += text;
}

// The new-flow images that are missing, one entry per image name, the part
// with the largest package standing for it.
struct MISSING_NEW_FLOW
{
    std::vector<std::string> missing_sfl;
    std::vector<std::string> missing_part_name;
    std::vector<long> missing_part_package;

    void check_sizes() const
    {
        PGMD_SFL_CHECK(missing_sfl.size() == missing_part_name.size() &&
                           missing_sfl.size() == missing_part_package.size(),
                       "missing_sfl.size() == missing_part_name.size() && missing_sfl.size() == "
                       "missing_part_package.size()");
    }

    void add(const std::string& sfl, const PART_RECORD& record)
    {
        check_sizes();
        size_t device_index = 0;
        while (device_index < missing_sfl.size() && missing_sfl[device_index] != sfl)
            ++device_index;
        if (device_index == missing_sfl.size())
        {
            missing_sfl.push_back(sfl);
            missing_part_name.push_back(record.name);
            missing_part_package.push_back(record.package_number);
            return;
        }
        PGMD_SFL_CHECK(device_index < missing_sfl.size(), "device_index < DWORD(missing_sfl.size())");
        if (record.package_number > missing_part_package[device_index])
        {
            missing_part_name[device_index] = record.name;
            missing_part_package[device_index] = record.package_number;
        }
    }
};

// An image counts only as a regular file that reads as a programming file
// for the part's device (its IDCODE, version bits aside): an empty file, a
// folder or a text under the image's name leaves the image missing.
bool image_present(const std::string& path, const PART_RECORD& record)
{
    const uint32_t version_bits = 0xF0000000;
    std::string unused;
    uint32_t idcode = 0;
    return PGMD_COMMON::reads_as_programming_file(path, unused, &idcode) &&
           ((idcode ^ uint32_t(std::strtoul(record.idcode.c_str(), nullptr, 16))) & ~version_bits) == 0;
}

bool is_skipped(const PART_RECORD& record, uint32_t family)
{
    return record.idcode_count == 0 || record.package_number == 0 || (record.flags & EXCLUDED_FLAG) != 0 ||
           PGMDEV_DEVICE_GRAMMAR_MGR::get_package_name(record.name, true).empty() ||
           pgmd_sfl_family_in(UNSUPPORTED_USER_FAMILY_TYPE, family) ||
           (pgmd_sfl_family_in(OLD_USER_FAMILY_TYPE, family) && record.name.compare(0, 2, "KV") != 0);
}

}  // namespace

std::string PGMD_SFL_IMAGES_CHECKER::get_sfl_name(std::string part_name, bool by_pgm_name, bool enhanced,
                                                  std::string idcode_string)
{
    if (by_pgm_name)
    {
        const std::string pgm_name = PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(part_name, false, false);
        PGMD_SFL_CHECK(!pgm_name.empty(), "!pgm_name.empty()");
        return (enhanced ? "sfl_enhanced_" : "sfl_") + stl_tolower(pgm_name) + ".sof";
    }
    PGMD_SFL_CHECK(enhanced, "enhanced");
    PGMD_SFL_CHECK(idcode_string.find("0x") == 0, "idcode_string.find(\"0x\") == 0");
    DEV_PART_MANAGER parts;
    const DEV_PART_ENUM part = parts.get_part_enum_by_string(part_name);
    PGMD_SFL_CHECK(part != DEV_PART_INVALID, "part != DEV_PART_INVALID");
    return stl_tolower(
        stl_sprintf("sfl_enhanced_%02x_%s.sof", parts.get_pof_id_of(part), idcode_string.substr(2).c_str()));
}

bool PGMD_SFL_IMAGES_CHECKER::check_sfl_images()
{
    const std::string parts_list = gen_get_unshipped_data_fullpath() + "/pgm_db/pgm_parts.txt";
    const std::string folder = PGM_COMMON::pgm_get_common_programmer() + "/helper_sofs/";
    std::printf("Checking the input file and SFL destination folder ...\n   Input file: %s\n   SFL folder: %s\n\n"
                "Analyzing pgm_parts.txt ...\n\n",
                parts_list.c_str(), folder.c_str());
    // A folder, a FIFO or a list of no sane size is no list either.
    std::string text;
    FIO_READ_ERROR refused;
    PGMD_SFL_CHECK(fio_read_file(parts_list, MOST_PARTS_LIST_BYTES, text, refused), "infile.good()");
    std::istringstream infile(text);

    std::string old_flow;
    MISSING_NEW_FLOW new_flow;
    PART_RECORD record;
    for (unsigned count = 0; read_record(infile, record); ++count)
    {
        progress(count);
        const uint32_t family = dstr_get_dev_family_enum_by_string(record.family.c_str());
        if (is_skipped(record, family))
            continue;
        if (pgmd_sfl_family_in(OLD_USER_FAMILY_TYPE, family))
        {
            const std::string plain = get_sfl_name(record.name, true, false, "");
            if (!image_present(folder + "/" + plain, record))
                old_flow += "   " + plain + " (" + record.name + " )\n";
            const std::string enhanced = get_sfl_name(record.name, true, true, "");
            if (!image_present(folder + "/" + enhanced, record))
                old_flow += "   " + enhanced + " (" + record.name + ")\n";
            continue;
        }
        const std::string sfl = get_sfl_name(record.name, false, true, record.idcode);
        if (!image_present(folder + "/" + sfl, record))
            new_flow.add(sfl, record);
    }
    std::fputs("\n\nFinished checking the pgm_parts.txt\n\n", stdout);

    std::string report;
    if (old_flow.empty())
        tell(report, "No SFL image is missing using old flow\n\n");
    else
        tell(report, "SFL image(s) that is missing using old flow:\n\n" + old_flow + "\n");
    new_flow.check_sizes();
    if (new_flow.missing_sfl.empty())
        tell(report, "No SFL image is missing using new flow\n\n");
    else
    {
        tell(report, "SFL image(s) that is missing using new flow:\n\n");
        for (size_t i = 0; i < new_flow.missing_sfl.size(); ++i)
            tell(report, "   " + new_flow.missing_sfl[i] + " (" + new_flow.missing_part_name[i] + ")\n");
        tell(report, "\n");
        tell(report, "Auto generate SFL image(s):\n\n");
        for (size_t i = 0; i < new_flow.missing_sfl.size(); ++i)
            generate_sfl(report, new_flow.missing_sfl[i], new_flow.missing_part_name[i]);
        report += "\n";
    }
    const bool complete = old_flow.empty() && new_flow.missing_sfl.empty();
    if (!complete)
        PGM_COMMON::send_auto_email_file({0, 3}, "SFL Images Checker notification", report, false, "", {});
    return complete;
}

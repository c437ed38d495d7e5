// The input check of a conversion: the input file's extension gives its
// input type, which the chosen conversion must accept; the file must exist,
// and an SRAM object or partial-masked SRAM object file must pass the
// programming-data library's pre-check. A compressed input ("in.sof.gz")
// is classified by the extension before ".gz".
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "genutil.h"
#include "pgmio_pofio_util.h"

namespace {

// Classifies the input by looking its extension up in a table, then narrows the answer step by
// step: accepted by the conversion, present on disk, and for two types a pre-check of the content.
// The type found stays in m_input_type for the later steps of the run. post_unreadable is separate
// from this path and turns a reader's refusal into the matching message.
struct INPUT_EXTENSION
{
    FIO_EXTENSION_TYPE kind;
    uint32_t input_type;
    // False makes the row invisible to a ".gz" input, so "a.cof.gz" matches nothing and is refused
    // as invalid.
    bool compressed_accepted;
};

const INPUT_EXTENSION INPUT_EXTENSIONS[] = {
    {zcpg_ext::SOF, ZCPG_IN_SOF, true},    {zcpg_ext::POF, ZCPG_IN_POF, true},
    {zcpg_ext::COF, ZCPG_IN_COF, false},   {zcpg_ext::CDF, ZCPG_IN_CDF, false},
    {zcpg_ext::JIC, ZCPG_IN_JIC, false},   {zcpg_ext::EKP, ZCPG_IN_EKP, true},
    {zcpg_ext::PMSF, ZCPG_IN_PMSF, true},  {zcpg_ext::PSM, ZCPG_IN_PSM, true},
    {zcpg_ext::HIOF, ZCPG_IN_HIOF, true},  {zcpg_ext::BIN, ZCPG_CMD_BIN_IN_FILE_TYPE, true},
    {zcpg_ext::FBIN, ZCPG_CMD_FBIN_IN_FILE_TYPE, true}, {zcpg_ext::RBF8, ZCPG_IN_RBF8, true},
    {zcpg_ext::RBF16, ZCPG_IN_RBF16, true},
};

}  // namespace

bool ZCPG_FRAMEWORK::check_input_file()
{
    std::string e = zcpg_lower_extension(m_input_file);
    const bool compressed = e == ".gz";
    // base() drops the last extension: "in.sof.gz" becomes "in.sof" and is looked up as ".sof".
    if (compressed)
        e = zcpg_lower_extension(FIO_PATH(m_input_file.base()));
    const INPUT_EXTENSION* match = nullptr;
    for (const INPUT_EXTENSION& row : INPUT_EXTENSIONS)
        if ((!compressed || row.compressed_accepted) && e == FIO_EXTENSION_TYPE_INFO::get_extension_string(row.kind))
        {
            match = &row;
            break;
        }
    if (match != nullptr)
        m_input_type = match->input_type;
    // A mask of 0x104 admits types 2 (SOF) and 8 (PMSF); the default of 0 admits none. The null
    // test must come first, as the mask test reads match.
    if (match == nullptr || (m_accepted_input_mask & (1u << match->input_type)) == 0)
    {
        if (m_input_file.filename().empty())
            zpgm_post(MSG_ZPGM::E::FILE_MISSING("input"));
        else
            zpgm_post(MSG_ZPGM::E::INVALID_INPUT(m_input_file.fullpath()));
        return false;
    }
    // Tested after the type, so a missing file with a wrong extension is reported as invalid
    // input.
    if (!FIO_FILE_SYSTEM::exists(m_input_file.fullpath()))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(m_input_file.fullpath()));
        return false;
    }
    if (m_input_type != ZCPG_IN_SOF && m_input_type != ZCPG_IN_PMSF)
        return true;
    // Filled by the pre-check because its signature asks for them; only its result is used.
    const PGM_DEVICE* device = nullptr;
    std::string text;
    return PGMIO_POFIO_UTIL_EXPORT::precheck_pof(m_input_file, device, text, false, true);
}

void ZCPG_FRAMEWORK::post_unreadable(const std::string& what, const std::string& path,
                                     const FIO_READ_ERROR& refused) const
{
    // Without a reason there is nothing to add to the path, so that case shares the plain message
    // of a file that would not open.
    if (refused.fault == FIO_READ_FAULT::OPEN || refused.reason.empty())
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(path));
    else
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                             what + " " + path + " can't be read: " + refused.reason));
}

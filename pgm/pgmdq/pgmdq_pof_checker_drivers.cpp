// The cross-checker's per-SOF drivers: for each SOF file of the folder its
// DAT file (the single-SOF emulator job here, or the batch job's as it
// arrives), the ICD RBF written from it, the programmer RBF and the frame
// comparison; then the die folder's clean-ups.
//
// The batch path goes on past up to twice as many missing DAT files as
// there are connections and stops after the next one; a missing image
// stops it at once. Its closing count check holds only for a loop that ran
// to its end: a missing image that is not the last entry is no internal
// error.
#include "pgmdq_pof_checker.h"

#include "pgm_chain_element.h"
#include "pgmdq_internal_error.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
constexpr uint32_t k_most_dat_threads = 8;

}  // namespace

void PGMDQ_POF_CHECKER::check_one_sof(const PGMDQ_SOF_FILE& sof)
{
    std::unique_ptr<PGM_CHAIN_ELEMENT> element(create_pgm_rbf(sof.fullpath));
    if (!element)
        update_msg(PGMDQ_MSG_POF_ERROR, "Programmer fail to generate RBF for " + sof.fullpath);
    else
        modify_crc_pgm_rbf(element.get(), sof.fullpath);
}

void PGMDQ_POF_CHECKER::end_of_sof_files(bool any)
{
    if (!any)
        update_msg(PGMDQ_MSG_ERROR, "Fail to create any dat file for " + pgmdq_pof_die_list()[m_die_index].die);
    else
        delete_others_except();
}

bool PGMDQ_POF_CHECKER::create_rbf()
{
    PGMDQ_CHECK(m_sof_size > 0, "m_sof_size > 0", k_source);
    uint32_t done = 0;
    for (const PGMDQ_SOF_FILE& sof : m_sof_files)
    {
        const std::string dat = sof_companion(sof.fullpath, "dat");
        if (!m_skip_dat)
        {
            if (!FIO_FILE_SYSTEM::exists(sof_companion(sof.fullpath, "img")))
                continue;
            if (!create_icd_dat(sof.fullpath, dat))
            {
                update_msg(PGMDQ_MSG_ERROR, "Fail to generate dat " + dat);
                continue;
            }
        }
        if (!m_skip_icd_rbf)
            create_icd_rbf(dat);
        pre_delete_others();
        check_one_sof(sof);
        ++done;
    }
    end_of_sof_files(done != 0);
    return done != 0;
}

bool PGMDQ_POF_CHECKER::create_rbf_in_thread()
{
    PGMDQ_CHECK(m_sof_size > 0, "m_sof_size > 0", k_source);
    const uint32_t threads = std::min(m_sof_size, k_most_dat_threads);
    const uint32_t limit = 2 * threads;
    uint32_t dat_num = 0, missing_dat = 0, missing_img = 0;
    bool ok = true;
    for (uint32_t i = 0; i < m_sof_size && ok && missing_img == 0; ++i)
    {
        const PGMDQ_SOF_FILE& sof = m_sof_files[i];
        const std::string dat = sof_companion(sof.fullpath, "dat"), img = sof_companion(sof.fullpath, "img");
        if (get_dat(i, threads))
        {
            create_icd_rbf(dat);
            rm_rf_file(dat);
            check_one_sof(sof);
            ++dat_num;
        }
        else if (FIO_FILE_SYSTEM::exists(img))
        {
            ok = missing_dat < limit;
            update_msg(PGMDQ_MSG_POF_ERROR, "Fail to generate DAT " + dat);
            ++missing_dat;
        }
        else
        {
            update_msg(PGMDQ_MSG_POF_ERROR, "Fail to generate IMG " + img);
            missing_img = 1;
        }
    }
    pre_delete_others();
    end_of_sof_files(dat_num != 0);
    if (m_thread != nullptr)
    {
        wait_for_threads(m_thread, threads);
        for (uint32_t k = 0; k < threads; ++k)
        {
            // x/auto_gen_dat3.py and its thread folder x/auto_gen_dat3.
            const std::string& piece = m_thread[k].m_script;
            rm_rf_file(piece);
            rm_rf_file(piece.substr(0, piece.size() - std::min<size_t>(3, piece.size())));
        }
        delete_threads();
    }
    if (ok && missing_img == 0)
        PGMDQ_CHECK(m_sof_size == dat_num + missing_img + missing_dat,
                    "m_sof_size == (dat_num + missing_img + missing_dat)", k_source);
    return dat_num != 0;
}

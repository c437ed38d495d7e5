// Outputs of zentrel_cpf that involve no device security: the sensitivity
// map header and the HPS I/O file of an SRAM object file, which the
// programming-data library writes from what the file carries.
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "pgmio_files.h"

bool ZCPG_FRAMEWORK::create_smh_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    return ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr) && ccf.write_smh();
}

bool ZCPG_FRAMEWORK::create_hiof_file()
{
    return PGMIO_F2P::create_hps_hiof(false, m_input_file, m_output_file.fullpath());
}

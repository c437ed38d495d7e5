#include "pgme_stapl_sample_files.h"

#include "zentrel_program_test.h"

#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmio_svf.h"

#include <memory>
#include <vector>

std::string pgme_stapl_write_sample_files(const std::filesystem::path& dir, const std::string& fpga, bool svf,
                                          const std::string& stapl)
{
    PGM_DEVICE_INDEX::clear_user_devices();
    PGM_DEVICE_INDEX::add_user_device("ZC2B", PGM_JTAG_INFO(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0));
    PGM_DEVICE_INDEX::add_user_device("ZS3C", PGM_JTAG_INFO(8, 0x0C0D4EFD, 0xFFFFFFFF, 0, 0, 0));
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (const std::string& name : {fpga, std::string("ZC2B"), std::string("ZS3C")})
    {
        owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(name)));
        chain.push_back(owned.back().get());
    }
    const ZENTREL_PROGRAM_RUN made = zentrel_run_in(
        dir, {zentrel_program("pgmfile"), "make", "--device", fpga, "--seed", "41", "-o", "design.sof"});
    chain[0]->set_filename((dir / "design.sof").string());
    chain[0]->set_operation_mask(PGM_OP_PROGRAM);
    const bool ok =
        made.status == 0 &&
        PGME_PROGRAMMER::lookup_device(chain[0], PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE) &&
        PGME_PROGRAMMER::generate_jam_files(&chain, (dir / stapl).string()) &&
        (!svf || PGME_PROGRAMMER::generate_svf_files(&chain, (dir / "design.svf").string(), SVFE_PROGRAM, false, "",
                                                     3));
    PGM_DEVICE_INDEX::clear_user_devices();
    return ok ? made.out.substr(made.out.rfind(' ') + 1) : "";
}

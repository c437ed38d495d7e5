// The parts of the command line that this version does not have yet:
// processor boot-fuse programming, BSDL import, user-defined device files
// and key provisioning. Each says so in an error and fails, so a command
// line that asks for them never reports a success for work not done.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

namespace {

bool refuse(const std::string& feature)
{
    zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED(feature + " in this version of the Programmer"));
    return false;
}

}  // namespace

bool ZPGM_FRAMEWORK::fuse_option_file(const std::string& file, std::string&)
{
    return refuse("Processor boot-fuse programming from " + file);
}

bool ZPGM_FRAMEWORK::fuse_programing(const std::string&, int, const PGM_DEVICE*)
{
    return refuse("Processor boot-fuse programming");
}

bool ZPGM_FRAMEWORK::import_bsdl()
{
    return refuse("BSDL import of " + m_bsdl_zud_path.fullpath());
}

bool ZPGM_FRAMEWORK::import_export_zud()
{
    return refuse(std::string(m_import_zud ? "Import" : "Export") + " of the user-defined device file " +
                  m_bsdl_zud_path.fullpath());
}

bool ZPGM_FRAMEWORK::refuse_key_provisioning()
{
    return refuse("Key provisioning (options bkp_options and bkp_test)");
}

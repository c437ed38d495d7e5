// The part of the command line that this version does not have yet: key
// provisioning. It says so in an error and fails, so a command line that
// asks for it never reports a success for work not done.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

namespace {

bool refuse(const std::string& feature)
{
    zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED(feature + " in this version of the Programmer"));
    return false;
}

}  // namespace

bool ZPGM_FRAMEWORK::refuse_key_provisioning()
{
    return refuse("Key provisioning (options bkp_options and bkp_test)");
}

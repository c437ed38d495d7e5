// The fixture of the cable, mode and auto-detect tests: a programmer window
// over a simulated board (the sample board unless a test names another) with
// a board state of the test's own.
#pragma once

#include "pgmwq_device_tree_fixture.h"

#include "jtaglink.h"
#include "settings.h"

#include <QComboBox>

#include <cstdlib>
#include <string>
#include <vector>

namespace pgmwq_tree_test {

class PgmwqChainScan : public PgmwqDeviceTree
{
protected:
    void TearDown() override
    {
        PgmwqDeviceTree::TearDown();
        cfg_set_value("PGMWQ_REGTEST_REQUEST_HARDWARE_INFO", "");
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    VJI_HARDWARE* select_cable()
    {
        VJI_HARDWARE cable{};
        EXPECT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
        EXPECT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
        m_frame->update();
        return m_frame->get_manager()->get_vji_hardware();
    }
    QComboBox* selector() const { return m_frame->findChild<QComboBox*>(QStringLiteral("Mode")); }
    void choose(const QString& text)
    {
        QComboBox* modes = selector();
        modes->setCurrentIndex(modes->findText(text));
    }
    void add_devices(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            ASSERT_TRUE(m_tree->add_item(device(name), 0, nullptr, nullptr));
        pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
    }
    // The cable's only fault from now on.
    static void set_fault(const std::string& fault)
    {
        const std::string simboard = std::string(ZENTREL_BINARY_DIR) + "/bin/simboard ";
        const std::string command =
            simboard + "clear sample cable >/dev/null && " + simboard + "fault sample cable " + fault + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

}  // namespace pgmwq_tree_test

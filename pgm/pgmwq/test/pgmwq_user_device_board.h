// The bench of the user-defined device tests: the simulated hps_fuse board
// (its bridge, IDCODE 0x10123EFD and IR 8, is a device the JTAG server does
// not know), the JTAG client's store of user-defined devices in the test's
// own folder, and a "Select Devices" dialog in JTAG mode over them.
#pragma once

#include "pgmwq_device_dlg.h"

#include "genutil.h"
#include "jtaglink.h"
#include "messaging.h"
#include "pgm_device.h"
#include "zentrel_window_sim_test.h"

#include <appframe.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <string>

class PGMWQ_USER_DEVICE_BOARD : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    static constexpr unsigned bridge_id = 0x10123EFD;

    PGMWQ_USER_DEVICE_BOARD() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "hps_fuse") {}
    void SetUp() override
    {
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            m_old_config = config;
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        PGM_DEVICE_INDEX::clear_user_devices();
        m_dialog.m_mode = PGM_JTAG;
        m_dialog.common_init();
        m_dialog.show();
        QApplication::setActiveWindow(&m_dialog);
    }
    void TearDown() override
    {
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        vji_test_refuse_device_definition(0, VJI_NO_ERROR);
        ZENTREL_WINDOW_SIM_TEST::TearDown();
        PGM_DEVICE_INDEX::clear_user_devices();
        setenv("XDG_CONFIG_HOME", m_old_config.c_str(), 1);
    }
    // The name a fresh scan of the board gives its bridge.
    static std::string scanned_bridge_name()
    {
        vji_test_reset();
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware("1", &hardware, 5000), VJI_NO_ERROR);
        EXPECT_EQ(vji_lock_chain(hardware.chain_id, 10000), VJI_NO_ERROR);
        EXPECT_EQ(vji_scan_device_chain(hardware.chain_id), VJI_NO_ERROR);
        VJI_DEVICE devices[4]{};
        unsigned count = 4;
        EXPECT_EQ(vji_read_device_chain(hardware.chain_id, &count, devices, false), VJI_NO_ERROR);
        std::string name = "(no bridge)";
        for (unsigned i = 0; i < count; ++i)
            if (devices[i].device_id == bridge_id)
                name = devices[i].device_name ? devices[i].device_name : "";
        vji_unlock_chain(hardware.chain_id);
        return name;
    }

    std::string m_old_config;
    MSG_CAPTURE m_capture;
    PGMWQ_DEVICE_DLG m_dialog{nullptr, "Select Devices", 0};
};

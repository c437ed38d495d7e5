// What the converter window's tests that run the tree's programs share: the
// shared fixture of those runs (a folder of the test's own, the boards named,
// the board state in the folder, the virtual clock, no settings file), the
// default devices in the index, the windows closed before and after each
// test, and no dialog left without its answer.
#pragma once

#include "cpfq_test_support.h"
#include "zentrel_program_test.h"

#include <zui_gui_test.h>

#include <string>
#include <utility>

class CPFQ_WINDOW_TEST : public ZENTREL_BOARD_TEST
{
protected:
    explicit CPFQ_WINDOW_TEST(std::string prefix, std::string boards = "sample")
        : ZENTREL_BOARD_TEST(std::move(prefix), std::move(boards))
    {
    }
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        cpfq_test_install_default_devices();
        zui_test_reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "a dialog opened that no step answered";
        zui_test_reset();
        cpfq_test_clear_devices();
        ZENTREL_BOARD_TEST::TearDown();
    }
};

// Choosing hardware in the programmer window's dialog, loaded by name as
// the diagnostics window loads it, from a test of a page.
#pragma once

#include "threads.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

// Clicks the button and chooses the entry of that name in the dialog's
// table (its first row of that name), or its "No Hardware" entry.
inline void pgmdq_choose_hardware(QPushButton* button, const QString& entry)
{
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    ASSERT_NE(module, nullptr) << thr_drl_get_error();
    auto select = reinterpret_cast<bool (*)(QString)>(thr_drl_find_function(module, "pgmwq_select_hardware_and_close"));
    ASSERT_NE(select, nullptr);
    bool closed = false;
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 60000);
    vfcq_test_on_next_modal([&](QWidget*) { closed = select(entry); });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(closed) << entry.toStdString();
}

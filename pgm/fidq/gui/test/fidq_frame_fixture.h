// The fault-injection window over the simulated board fidq_window (and its
// second cable, fidq_window_other): opened by the frame manager in test
// mode, in a folder and board state of the test's own, on the virtual
// clock, with the programmer window's stored cable 71. Helpers drive the
// window as a user does: clicks in the chain view, answers of the file
// dialogs, the event loop until a job has ended, and the board tool.
#pragma once

#include "fidq_device_chain.h"
#include "fidq_frame_wnd.h"
#include "fidq_manager.h"
#include "fidq_progress_bar.h"

#include "debughub.h"
#include "genutil.h"
#include "guisettings.h"
#include "jtaglink.h"
#include "zentrel_program_test.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGraphicsView>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

const unsigned FIDQ_WINDOW_CABLE = 71;
const unsigned FIDQ_OTHER_CABLE = 72;
enum FIDQ_WINDOW_DEVICE
{
    WINDOW_ZT1A = 0,
    WINDOW_ZD5A20 = 1,
    WINDOW_ODD = 2,
    WINDOW_ZBV570 = 3
};

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class FidqFrame : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    FidqFrame() : ZENTREL_WINDOW_SIM_TEST("fidq_wnd_", "fidq_window:fidq_window_other") {}
    void SetUp() override
    {
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        sld_test_reset();
        store_id(CFGQ_PGMWQ_VJI_PID, FIDQ_WINDOW_CABLE);
        store_id(CFGQ_FIDQ_VJI_PID, 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        zui_test_reset();
        sld_test_reset();
        ZENTREL_WINDOW_SIM_TEST::TearDown();
    }

    static void store_id(const char* name, unsigned id)
    {
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(name, QVariant(id));
    }
    static unsigned stored_id(const char* name)
    {
        QVariant value(0u);
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value);
        return value.toUInt();
    }
    static FIDQ_FRAME_WND* open_window(bool as_main = true)
    {
        return qobject_cast<FIDQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_FIDQ_DEFAULT_DOC));
    }
    // Opens the window, scans the chain and shows it.
    FIDQ_FRAME_WND* open_scanned()
    {
        FIDQ_FRAME_WND* frame = open_window();
        EXPECT_NE(frame, nullptr);
        if (frame == nullptr)
            return nullptr;
        frame->resize(900, 500);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        button(frame, "Auto Detect")->click();
        EXPECT_EQ(frame->get_manager()->m_device_chain.size(), 4u);
        return frame;
    }
    // The control of that text (the nth of them, in creation order).
    template <class WIDGET = QPushButton>
    static WIDGET* button(QWidget* frame, const QString& text, int nth = 0)
    {
        for (WIDGET* widget : frame->findChildren<WIDGET*>())
            if (widget->text() == text && nth-- == 0)
                return widget;
        ADD_FAILURE() << "no control " << text.toStdString();
        return nullptr;
    }
    static QGroupBox* group(QWidget* frame, const QString& title)
    {
        for (QGroupBox* box : frame->findChildren<QGroupBox*>())
            if (box->title() == title)
                return box;
        ADD_FAILURE() << "no group " << title.toStdString();
        return nullptr;
    }
    static QAction* menu_action(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // A left click on the device's icon (selects it when it was not selected).
    static void click_device(FIDQ_FRAME_WND* frame, int position)
    {
        QGraphicsView* view = frame->get_device_chain_view();
        const QPoint at = view->mapFromScene(QPointF(115 + 130 * position, 90));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static void select_device(FIDQ_FRAME_WND* frame, int position)
    {
        if (frame->get_device_chain()->get_selected_device_position() != position)
            click_device(frame, position);
        ASSERT_EQ(frame->get_device_chain()->get_selected_device_position(), position);
    }
    // The next file dialog chooses the file; its name filters into filters.
    static void choose_file(const std::string& path, QStringList* filters = nullptr)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([path, filters](QWidget* widget) {
            auto* dialog = qobject_cast<VFCQ_FILE_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            if (filters)
                *filters = dialog->nameFilters();
            dialog->selectFile(QString::fromStdString(path));
            dialog->accept();
        });
    }
    // The text of the next box, which is then closed.
    static void read_next_box(QString* text)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([text](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            *text = box->text();
            box->accept();
        });
    }
    std::string make_file(const std::string& arguments, const std::string& name)
    {
        const std::string path = (m_dir / name).string();
        const ZENTREL_PROGRAM_RUN run =
            zentrel_run_in(m_dir, {"/bin/sh", "-c", zentrel_program("pgmfile") + " make " + arguments + " -o " + path});
        EXPECT_EQ(run.status, 0) << run.err;
        return path;
    }
    std::string make_design(const std::string& name = "design.sof", int seed = 7)
    {
        return make_file("--device ZT1A --hub 1 --seed " + std::to_string(seed), name);
    }
    std::string make_map(const std::string& sof, const std::string& name = "design.smh")
    {
        return make_file("--kind smh --sof " + sof + " --seed 1", name);
    }
    // Attaches the file to the selected device through the window's dialog.
    static void attach(FIDQ_FRAME_WND* frame, int position, const std::string& file, QStringList* filters = nullptr)
    {
        select_device(frame, position);
        choose_file(file, filters);
        button(frame, "Select File...")->click();
    }
    static void attach_map(FIDQ_FRAME_WND* frame, int position, const std::string& file)
    {
        select_device(frame, position);
        choose_file(file);
        menu_action(frame->get_context_menu(), "Select SMH File...")->trigger();
    }
    static void mark(FIDQ_FRAME_WND* frame, int position, const char* check)
    {
        select_device(frame, position);
        button<QCheckBox>(frame, check)->click();
    }
    // The programmed, signed FPGA with its map, marked for injection.
    FIDQ_FRAME_WND* open_programmed()
    {
        FIDQ_FRAME_WND* frame = open_scanned();
        if (frame == nullptr)
            return nullptr;
        const std::string sof = make_design();
        attach(frame, WINDOW_ZT1A, sof);
        attach_map(frame, WINDOW_ZT1A, make_map(sof));
        mark(frame, WINDOW_ZT1A, "Program/Configure");
        mark(frame, WINDOW_ZT1A, "Inject Fault");
        button(frame, "Start")->click();
        finish(frame);
        return frame;
    }
    // The events of the workers until the window's job has ended.
    static void finish(FIDQ_FRAME_WND* frame)
    {
        while (frame->is_job_running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    // "simboard show" of the board's device, after the window released its chain.
    std::string board_show(FIDQ_FRAME_WND* frame, const std::string& device)
    {
        frame->get_manager()->close_chain();
        const ZENTREL_PROGRAM_RUN run =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", "fidq_window", device});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    static std::string line_of(const std::string& shown, const std::string& start)
    {
        const size_t at = shown.find(start);
        return at == std::string::npos ? "" : shown.substr(at, shown.find('\n', at) - at);
    }
    void board_switch(const std::string& arguments)
    {
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(
            m_dir, {"/bin/sh", "-c", zentrel_program("simboard") + " fault fidq_window " + arguments});
        ASSERT_EQ(run.status, 0) << run.err << run.out;
    }

};

// What the generator window's tests share: a folder of the test's own with
// the tree's programs (pgmfile, zentrel_pfg) run in it, the window opened
// through the frame manager by its class id, and answers to its boxes.
#pragma once

#include "pfg_frame_wnd.h"

#include "zentrel_program_test.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>

class PfgGuiTest : public ZENTREL_BOARD_TEST
{
protected:
    PfgGuiTest() : ZENTREL_BOARD_TEST("pfgw_", "") {}
    void SetUp() override;
    void TearDown() override;

    // An SRAM object file of the device, made by pgmfile in the folder.
    void make_sof(const std::string& name, const std::string& device = "ZE7H50") const;
    std::string read(const std::string& name) const;
    std::string at(const std::string& name) const { return (m_dir / name).string(); }
    // The suite's current project directory (empty: none open).
    void set_project_directory(const std::string& directory) const;

    // Opens a generator window through the frame manager.
    PFG_FRAME_WND* open_window(bool as_main = true) const;
    // Runs the body and answers the box it opens with the button (a
    // QMessageBox::StandardButton); the box's text is returned.
    QString answer_box(const std::function<void()>& body, int button = 0x00000400) const;
    // Lets the pool finish and the GUI thread take the results.
    void finish_background_work() const;

private:
    std::filesystem::path m_working_folder;
};

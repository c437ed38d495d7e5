// The fixture of the device tree tests: a programmer window the frame
// manager opened on the simulated boards the test names (the sample board
// unless it names others), elements of the device index or read from files
// pgmfile writes, and the tree's own boxes clicked with QTest.
#pragma once

// First: the image builder names a member emit, which Qt defines away.
#include "pgmio_jbi_image.h"

#include "pgmwq_device_tree.h"
#include "pgmwq_test_commands.h"

#include "genutil.h"
#include "pgm_device.h"
#include "pgm_sample_database.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pgmwq_tree_test {

// Column numbers of the boxes.
enum COLUMN
{
    PROGRAM = 4,
    VERIFY = 5,
    BLANK = 6,
    EXAMINE = 7,
    SECURITY = 8,
    ERASE = 9,
    READ = 10,
    ISP = 11,
};

inline const PGM_DEVICE* device(const std::string& name)
{
    const PGM_DEVICE* found = PGM_DEVICE_INDEX::lookup_device(name, nullptr);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// An element of the device with a file name (not read) and a mask.
inline PGM_CHAIN_ELEMENT* element(const std::string& name, const std::string& file = std::string(),
                                  unsigned mask = 0)
{
    auto* made = new PGM_CHAIN_ELEMENT(device(name));
    made->set_filename(file);
    made->set_operation_mask(mask);
    return made;
}

// A STAPL byte-code image whose note names the devices.
inline PGMIO_BITFIELD* stapl_data(const std::string& devices)
{
    PGMIO_JBI_IMAGE image;
    image.note("DEVICE", devices);
    auto* data = new PGMIO_BITFIELD;
    data->set_file_kind(PGMIO_FILE_STAPL);
    data->set_jam_buffer(image.build());
    return data;
}

class PgmwqDeviceTree : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    explicit PgmwqDeviceTree(std::string boards = "sample") : ZENTREL_WINDOW_SIM_TEST("pgmwq_", std::move(boards)) {}
    void SetUp() override
    {
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        before_opening();
        if (HasFatalFailure())
            return;
        m_frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
        ASSERT_NE(m_frame, nullptr);
        m_tree = m_frame->get_device_tree();
        m_model = m_frame->get_device_tree_model();
        ASSERT_NE(m_tree, nullptr);
        m_frame->resize(1100, 640);
        m_frame->show();
    }
    void TearDown() override
    {
        if (m_frame)
            vfcq_test_screenshot(m_frame);
        // The windows go before the sample devices they show.
        zui_test_reset();
        PGM_SAMPLE_DATABASE::remove();
        ZENTREL_WINDOW_SIM_TEST::TearDown();
    }
    // What a fixture sets up once the boards are named, before the window opens.
    virtual void before_opening() {}
    void set_mode(PGM_PROGRAMMING_MODE mode) { m_frame->get_manager()->m_mode = mode; }
    void add(std::vector<PGM_CHAIN_ELEMENT*> elements) { m_tree->add_device_chain(elements); }
    // Removes every row and deletes its element.
    void clear_chain()
    {
        m_tree->delete_all_items(true);
        m_frame->get_manager()->m_device_chain.clear();
    }
    // A programming file pgmfile makes (more arguments after the device's);
    // its full path.
    std::string make_file(const std::string& device_name, const std::string& file_name,
                          const std::string& arguments = "--seed 3")
    {
        const std::string path = m_folder.path().toStdString() + "/" + file_name;
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device_name +
                                    " " + arguments + " -o " + path + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    // A programming file pgmfile makes, read into a new element.
    PGM_CHAIN_ELEMENT* file_element(const std::string& device_name, const std::string& file_name)
    {
        const std::string path = make_file(device_name, file_name);
        auto* made = new PGM_CHAIN_ELEMENT;
        made->set_filename(path);
        EXPECT_TRUE(PGME_PROGRAMMER::lookup_device(made, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE)) << path;
        return made;
    }
    // A parallel flash loader's FPGA without file, with its blank data as a
    // scan gives it, and CFI flashes behind it.
    PGM_CHAIN_ELEMENT* loader(unsigned flashes, const std::string& flash = "CFI_512Mb")
    {
        PGM_CHAIN_ELEMENT* made = element("ZT1A");
        EXPECT_TRUE(PGME_PROGRAMMER::lookup_device(made, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
        for (unsigned f = 0; f < flashes; ++f)
            EXPECT_TRUE(made->setup_cfi_child_device(flash, 0, f == 0));
        return made;
    }
    // The bytes of the element's flash block at a byte address; empty when
    // it holds none there.
    static std::vector<uint8_t> flash_block(const PGM_CHAIN_ELEMENT* e, uint64_t address)
    {
        const PGMIO_BITFIELD* data = e ? e->get_bitfield() : nullptr;
        for (unsigned i = 0; data && i < data->get_n_sections(); ++i)
        {
            const PGMIO_SECTION& block = *data->get_section(i);
            if (block.kind == PGM_POF_BLOCK_FLASH && block.address == address)
                return std::vector<uint8_t>(block.data.get_data(), block.data.get_data() + block.data.n_bytes());
        }
        return {};
    }
    // The bytes of a file's first block.
    static std::vector<uint8_t> file_block(const std::string& path)
    {
        PGMIO_BITFIELD data;
        EXPECT_TRUE(PGMIO_CONTAINER::read_file(path, data)) << path;
        if (data.get_n_sections() == 0)
            return {};
        const PGM_BIT_ARRAY& bits = data.get_section(0)->data;
        return std::vector<uint8_t>(bits.get_data(), bits.get_data() + bits.n_bytes());
    }
    QModelIndex row(int device, int child = -1, int page = -1) const
    {
        QModelIndex index = m_model->index(device, 0);
        if (child >= 0)
            index = m_model->index(child, 0, index);
        if (page >= 0)
            index = m_model->index(page, 0, index);
        return index;
    }
    QCheckBox* box(const QModelIndex& index, int column) const
    {
        return qobject_cast<QCheckBox*>(m_tree->indexWidget(index.sibling(index.row(), column)));
    }
    void click(const QModelIndex& index, int column)
    {
        // The view lays new boxes out from its event loop, as a user sees them.
        QCoreApplication::processEvents();
        QCheckBox* target = box(index, column);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isEnabled()) << "column " << column;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // The enabled boxes of a row as operation bits, from the model's roles
    // (what the chain view reads); every box agrees with its role.
    unsigned enabled(const QModelIndex& index) const { return roles(index, PGMWQ_DEVICE_TREE::ENABLED_ROLE); }
    unsigned ticked(const QModelIndex& index) const { return roles(index, PGMWQ_DEVICE_TREE::CHECKED_ROLE); }
    unsigned roles(const QModelIndex& index, int role) const
    {
        unsigned bits = 0;
        for (int column = PROGRAM; column <= ISP; ++column)
        {
            const QModelIndex cell = index.sibling(index.row(), column);
            const bool on = m_model->data(cell, role).toBool();
            QCheckBox* widget = box(index, column);
            EXPECT_NE(widget, nullptr);
            if (widget)
            {
                EXPECT_EQ(role == PGMWQ_DEVICE_TREE::ENABLED_ROLE ? widget->isEnabled() : widget->isChecked(), on);
            }
            if (on)
                bits |= PGMWQ_DEVICE_TREE::column_to_mask(column);
            // A disabled box is never ticked.
            if (role == PGMWQ_DEVICE_TREE::CHECKED_ROLE && on)
            {
                EXPECT_TRUE(m_model->data(cell, PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool());
            }
        }
        return bits;
    }
    QString text(const QModelIndex& index, int column) const { return m_model->get_display_data(index, column); }

    QTemporaryDir m_folder;
    PGMWQ_FRAME_WND* m_frame = nullptr;
    PGMWQ_DEVICE_TREE* m_tree = nullptr;
    PGMWQ_DEVICE_TREE_MODEL* m_model = nullptr;
};

}  // namespace pgmwq_tree_test

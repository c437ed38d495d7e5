// The texts of a device tree row: file, device, checksum and usercode.
#include "pgmwq_device_tree.h"

#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"

#include <memory>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
const QString k_none = QStringLiteral("<none>");

QString hex(uint32_t value)
{
    return QString::asprintf("%08X", value);
}

QString sfl_helper_text(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    if (device && device->get_device_info().use_sdm)
        return PGMWQ_SDM_HELPER_IMAGE_TEXT;
    return element->enhanced_sfl ? PGMWQ_ENHANCED_SFL_IMAGE_TEXT : PGMWQ_SFL_IMAGE_TEXT;
}

// The checksum of a helper image shown in place of a file, as a file's
// checksum is shown (with_usercode: the user code counted); 0 when the
// image cannot be read.
uint32_t helper_image_checksum(const std::string& path, bool with_usercode)
{
    auto data = std::make_unique<PGMIO_BITFIELD>();
    if (path.empty() || !PGMIO_CONTAINER::read_file(path, *data, nullptr, true))
        return 0;
    PGM_CHAIN_ELEMENT image;
    image.set_bitfield(data.release());
    return image.get_checksum(with_usercode);
}

// The loader helper image of the element's device.
uint32_t sfl_image_checksum(const PGM_CHAIN_ELEMENT* element, bool with_usercode)
{
    FIO_PATH helper;
    return pgmwq_helper_file_exist(element, helper) ? helper_image_checksum(helper.fullpath(), with_usercode) : 0;
}

// One pass of update_row over a row.
class ROW_TEXTS
{
public:
    ROW_TEXTS(PGMWQ_DEVICE_TREE* tree, const QModelIndex& index, PGM_CHAIN_ELEMENT* element)
        : m_tree(tree), m_index(index), E(element), S(tree->show_usercode()),
          m_device_row(tree->get_model()->get_level(index) == 0), P(element->get_filename())
    {
    }

    void run()
    {
        const bool to_step_3 = m_device_row ? device_start() : child_start();
        if (m_skip_to_end)
            return;
        if (to_step_3 && (M & PGM_OP_EXAMINE) != 0)
        {
            set(0, QString());
            examine_pending(true);
        }
        else if (pgmwq_child_checkbox_checked(E, PGM_OP_EXAMINE) && !E->is_multiple_flash())
            examine_pending(false);
        else
            file_texts();
    }

private:
    void set(int column, const QString& text, bool highlight = false)
    {
        m_tree->set_display_data(m_index, column, text, highlight);
    }
    QString relative(const std::string& path) const
    {
        return m_tree->get_relative_to_prj_dir(QString::fromStdString(path));
    }

    // False: the row goes on at step 4 (a flash CPLD without Examine).
    bool device_start()
    {
        M = E->get_operation_mask();
        set(1, QString::fromStdString(E->get_device_name()));
        set(12, relative(E->get_ips_filename()));
        set(13, relative(E->get_ekp_filename()));
        if (!is_brelk2_device(E->get_device()))
            return true;
        if ((M & PGM_OP_EXAMINE) != 0)
        {
            set(0, QString());
            m_skip_to_end = true;
        }
        return false;
    }

    bool child_start()
    {
        c = m_tree->get_model()->get_child_user_data(m_index);
        const bool has_child = c < E->get_n_children(PGM_POF_BLOCK_FLASH);
        M = pgmwq_child_mask(E, c);
        if (M == 0)
            M = E->get_key_operation_mask();
        const std::string name = has_child ? E->get_child_user_display_name(c) : std::string();
        CFI = is_cfi_device(name);
        m_flash_row = has_child && (pgmwq_is_jic(E) || E->sfl_loaded || E->has_sfl_child || E->ufp_element ||
                                    (CFI && (E->has_pfl_child || E->pfl_loaded)));
        if (m_flash_row)
            flash_row_texts(name);
        else if (pgmwq_has_fuse(E))
            set(0, QString::fromStdString(FIO_PATH(E->get_key_filename()).fullpath()));
        else if (!pgmwq_has_prpof(E))
            set(0, relative(name));
        return true;
    }

    void flash_row_texts(const std::string& name)
    {
        const bool CF = CFI && (E->has_pfl_child || E->pfl_loaded);
        std::string file;
        E->get_child_filename(c, file);
        if (!file.empty())
        {
            set(0, relative(file));
            set(2, hex(E->get_child_checksum(c, S, CF)));
        }
        else
        {
            set(0, k_none);
            if (CF)
                set(2, QStringLiteral(" "));
            else
                set(2, hex(pgmwq_is_jic(E) ? E->get_checksum(S) : E->get_child_checksum(c, S, false)));
        }
        set(1, QStringLiteral("   ") + QString::fromStdString(name));
    }

    void file_texts()
    {
        if (P.empty())
            no_file_texts();
        else if (m_device_row)
            device_file_texts();
        else if (pgmwq_is_jic(E))
            set(0, relative(P));
    }

    void no_file_texts()
    {
        if (!m_device_row)
            return;
        if (E->get_bitfield() == nullptr)
        {
            set(2, QStringLiteral("00000000"));
            set(3, k_none);
            set(0, k_none);
            return;
        }
        set(2, hex(E->get_checksum(S)));
        set(3, hex(E->get_usercode()));
        if (pgmwq_has_fl_child_without_ip(E) && pgmwq_program_checked(E) &&
            pgmwq_child_checkbox_checked(E, PGMWQ_CHANGING_OPERATIONS) && pgmwq_helper_file_exist(E))
        {
            set(0, E->has_sfl_child ? sfl_helper_text(E) : PGMWQ_PFL_IMAGE_TEXT, true);
            set(2, hex(sfl_image_checksum(E, S)));
        }
        else if (pgmwq_has_fuse(E) && !E->get_helper_image().empty())
        {
            set(0, PGMWQ_FACTORY_HELPER_IMAGE_TEXT, true);
            set(2, hex(helper_image_checksum(E->get_helper_image(), S)));
        }
        else if (!E->get_bitfield()->has_flash_mapping())
            set(0, QStringLiteral("<examine data>"));
        else
            set(0, k_none);
    }

    void device_file_texts()
    {
        uint32_t checksum = 0;
        if (pgmwq_is_jic(E))
        {
            const bool helper = pgmwq_child_mask(E, 0) != 0 && (M & PGM_OP_PROGRAM) != 0;
            set(0, helper ? sfl_helper_text(E) : k_none, helper);
            checksum = helper ? sfl_image_checksum(E, S) : 0;
        }
        else
        {
            set(0, relative(P));
            checksum = E->get_checksum(S);
        }
        set(2, hex(checksum));
        set(3, E->get_bitfield() ? hex(E->get_usercode()) : k_none);
    }

    void examine_pending(bool examine_mark)
    {
        set(2, QString());
        set(3, QString());
        if (m_device_row)
        {
            if (!attached_flash_device(E) && !pgmwq_is_jic(E))
                set(0, QString());
            else if (E->get_bitfield() && (pgmwq_child_mask(E, 0) & PGM_OP_EXAMINE) != 0 &&
                     (pgmwq_is_jic(E) || (P.empty() && pgmwq_has_fl_child_without_ip(E))))
            {
                const bool helper = (M & PGM_OP_PROGRAM) != 0 && pgmwq_helper_file_exist(E);
                const QString text =
                    E->has_sfl_child || pgmwq_is_jic(E) ? sfl_helper_text(E) : PGMWQ_PFL_IMAGE_TEXT;
                set(0, helper ? text : k_none, helper);
            }
        }
        else if (m_flash_row && (!CFI || examine_mark))
            set(0, QString());
    }

    PGMWQ_DEVICE_TREE* m_tree;
    QModelIndex m_index;
    PGM_CHAIN_ELEMENT* E;
    bool S;
    bool m_device_row;
    std::string P;
    uint32_t M = 0;
    unsigned c = 0;
    bool CFI = false;
    bool m_flash_row = false;
    bool m_skip_to_end = false;
};

}  // namespace

void PGMWQ_DEVICE_TREE::update_row(const QModelIndex& index)
{
    if (!is_row_of_model(index))
        PGMWQ_INTERNAL_ERROR("invalid row", k_source);
    PGM_CHAIN_ELEMENT* element = m_model->get_element(index);
    if (!element)
    {
        if (m_model->get_level(index) != 0)
            PGMWQ_INTERNAL_ERROR("no element", k_source);
        std::unique_ptr<MSG_D> line(MSG_PGMWQ::DEBUG_MSG(
            "No element. This happen when HPS jtag node has been removed in the middle of confiugration."));
        if (line)
            line->post();
        return;
    }
    ROW_TEXTS(this, index, element).run();
    if (m_model->get_level(index) == 0 && pgmwq_is_multiple_device(element))
    {
        set_display_data(index, 2, QString::fromStdString(PGMWQ_MULTIPLE_STR), false);
        set_display_data(index, 3, QString::fromStdString(PGMWQ_MULTIPLE_STR), false);
    }
    update_checkbox_columns(index);
}

// FIDQ_SMH_DLG: the sensitivity-map dialog's two forms, its zoom and search.
#include "fidq_smh_dlg.h"

#include "appframe.h"
#include "fidassist.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"
#include "fidq_smh_scene.h"
#include "fidq_zoom_scene.h"
#include "settings.h"

#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

#define FIDQ_DLG_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_smh", condition, #condition)

namespace {

const int FID_ICON = 479;
const int FIELD_WIDTH = 80;
const int KEY_WIDTH = 180;
const int SEARCH_ZOOM = 10;
const char* const RST_SETTING = "FID_ENABLE_RANDOM_SEQUENCE_TEST";

QLineEdit* integer_field(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setValidator(new QIntValidator(field));
    field->setMaximumWidth(FIELD_WIDTH);
    return field;
}

QString decimal_or_empty(uint32_t value)
{
    return value == 0 ? QString() : QString::number(value);
}

}  // namespace

FIDQ_SMH_DLG::FIDQ_SMH_DLG(FIDQ_MANAGER* manager, FIDQ_ASSISTANT* assistant, uint32_t index, QWidget* parent)
    : VFCQ_DIALOG(parent), m_device_index(index), m_assistant(assistant)
{
    const bool rst = cfg_is_on(RST_SETTING, false);
    setWindowTitle((rst ? tr("Device %1 - Sensitivity Map / Random Sequence Test Settings")
                        : tr("Device %1 - Sensitivity Map"))
                       .arg(index + 1));
    setWindowIcon(vfcq_get_icon(FID_ICON));

    m_zoom_slider = new QSlider(Qt::Horizontal, this);
    m_zoom_slider->setRange(1, 10);
    m_zoom_slider->setTickInterval(2);
    m_zoom_slider->setFixedWidth(200);
    m_zoom_slider->setValue(1);
    m_zoom_slider->setTracking(false);

    m_sector_edit = new VFCQ_HEX_EDIT(4, this);
    m_frame_edit = new VFCQ_HEX_EDIT(4, this);
    m_bit_edit = new VFCQ_HEX_EDIT(4, this);
    for (VFCQ_HEX_EDIT* field : {m_sector_edit, m_frame_edit, m_bit_edit})
        field->setMaximumWidth(FIELD_WIDTH);
    m_search_button = new QPushButton(tr("&Search"), this);

    // The window passes the manager's reader of the position.
    FIDQ_ASSISTANT* reader = assistant;
    m_smh_scene = new FIDQ_SMH_SCENE(manager, reader, nullptr);
    m_smh_view = new QGraphicsView(m_smh_scene, this);
    m_zoom_scene = new FIDQ_ZOOM_SCENE(manager, reader, m_smh_scene, nullptr);
    m_zoom_view = new QGraphicsView(m_zoom_scene, this);
    for (QGraphicsView* view : {m_smh_view, m_zoom_view})
    {
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->verticalScrollBar()->setValue(1);
    }
    m_zoom_view->setFixedWidth(int(m_zoom_scene->get_scene_width()) + 10);

    auto* search = new QGroupBox(tr("Search"), this);
    auto* search_grid = new QGridLayout(search);
    const bool sectors = m_assistant != nullptr && m_assistant->get_fid()->algo_type == 3;
    int row = 0;
    if (sectors)
    {
        search_grid->addWidget(new QLabel(tr("Sector:"), search), row, 0);
        search_grid->addWidget(m_sector_edit, row++, 1);
    }
    else
        m_sector_edit->hide();
    search_grid->addWidget(new QLabel(tr("Frame:"), search), row, 0);
    search_grid->addWidget(m_frame_edit, row++, 1);
    search_grid->addWidget(new QLabel(tr("Bit:"), search), row, 0);
    search_grid->addWidget(m_bit_edit, row, 1);
    search_grid->addWidget(m_search_button, row, 2);

    auto* sequence = new QGroupBox(tr("Random Sequence Test"), this);
    add_rst_fields(new QGridLayout(sequence), true);

    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(tr("Zoom:  - "), this));
    top->addWidget(m_zoom_slider);
    top->addWidget(new QLabel(tr(" +"), this));
    top->addStretch(10);
    top->addWidget(search);
    if (rst)
        top->addWidget(sequence);
    else
        sequence->hide();
    auto* views = new QHBoxLayout();
    views->addWidget(m_smh_view);
    views->addWidget(m_zoom_view);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(views);

    connect(m_zoom_slider, &QSlider::valueChanged, this, &FIDQ_SMH_DLG::on_update_smh);
    connect(m_search_button, &QPushButton::clicked, this, &FIDQ_SMH_DLG::on_search);
    // Direct: the tile's bytes live only while the signal runs.
    connect(m_smh_scene, &FIDQ_SMH_SCENE::emit_update_zoom_scene, m_zoom_scene, &FIDQ_ZOOM_SCENE::update_zoom_scene,
            Qt::DirectConnection);
    connect(m_smh_scene, &FIDQ_SMH_SCENE::emit_clear_zoom_scene, m_zoom_scene, &FIDQ_ZOOM_SCENE::clear_zoom_scene,
            Qt::DirectConnection);
    connect(m_smh_scene, &FIDQ_SMH_SCENE::emit_focus, m_zoom_scene, &FIDQ_ZOOM_SCENE::focus, Qt::DirectConnection);
}

FIDQ_SMH_DLG::FIDQ_SMH_DLG(FIDQ_ASSISTANT* assistant, uint32_t index, QWidget* parent)
    : VFCQ_DIALOG(parent), m_device_index(index), m_assistant(assistant)
{
    setWindowTitle(tr("Device %1 - Random Sequence Test Settings").arg(index + 1));
    setWindowIcon(vfcq_get_icon(FID_ICON));
    const uint32_t bits = m_assistant != nullptr ? m_assistant->get_cram_bit_count(true) : 0;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::asprintf("Total bits: %d", bits), this));
    auto* grid = new QGridLayout();
    add_rst_fields(grid, false);
    layout->addLayout(grid);
    setMaximumSize(minimumSizeHint());
}

FIDQ_SMH_DLG::~FIDQ_SMH_DLG()
{
    // The views go with the dialog; the scenes are ours.
    delete m_smh_view;
    delete m_zoom_view;
    delete m_zoom_scene;
    delete m_smh_scene;
}

void FIDQ_SMH_DLG::add_rst_fields(QGridLayout* grid, bool size_right_aligned)
{
    QWidget* owner = this;
    m_rst_start_index_edit = integer_field(owner);
    m_rst_size_edit = integer_field(owner);
    m_rst_key_edit = new QLineEdit(owner);
    m_rst_key_edit->setMaxLength(16);
    m_rst_key_edit->setValidator(new QRegularExpressionValidator(QRegularExpression("\\w*"), m_rst_key_edit));
    m_rst_key_edit->setFixedWidth(KEY_WIDTH);
    auto* size_label = new QLabel(tr("Size:"), owner);
    if (size_right_aligned)
        size_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(new QLabel(tr("Start Index:"), owner), 0, 0);
    grid->addWidget(m_rst_start_index_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Key (16 alphanumerics):"), owner), 0, 3);
    grid->addWidget(m_rst_key_edit, 0, 4);
    grid->addWidget(size_label, 1, 0);
    grid->addWidget(m_rst_size_edit, 1, 1);
}

VFCQ_HEX_EDIT* FIDQ_SMH_DLG::get_search_edit(int which) const
{
    return which == 0 ? m_sector_edit : which == 1 ? m_frame_edit : m_bit_edit;
}

void FIDQ_SMH_DLG::on_update_smh(int zoom)
{
    zui_run_guarded([this, zoom] {
        FIDQ_DLG_ASSERT(m_smh_scene != NULL);
        VFCQ_BUSY_DLG busy(tr(FIDQ_SMH_BUSY_TEXT), tr(FIDQ_SMH_BUSY_TITLE), this);
        m_smh_scene->update_scene(zoom);
    });
}

void FIDQ_SMH_DLG::on_search()
{
    zui_run_guarded([this] {
        FIDQ_DLG_ASSERT(m_smh_scene != NULL);
        for (VFCQ_HEX_EDIT* field : {m_sector_edit, m_frame_edit, m_bit_edit})
            if (field->text().isEmpty())
                field->set_value(0);
        uint32_t sector = m_sector_edit->get_hex_uint();
        uint32_t frame = m_frame_edit->get_hex_uint();
        uint32_t bit = m_bit_edit->get_hex_uint();
        if (m_smh_scene->match_frame_bit(sector, frame, bit))
        {
            m_zoom_slider->setValue(SEARCH_ZOOM);
            m_smh_scene->focus(sector, frame, bit);
            return;
        }
        std::unique_ptr<MSG_O> message;
        if (m_assistant->get_fid()->algo_type == 3)
            message.reset(MSG_FIDQ::O::OUT_OF_RANGE_SECTOR_SMH());
        else
        {
            VFCQ_HEX_EDIT format(4);
            format.set_value(frame - 1);
            const std::string frames = "0 - 0x" + format.get_hex_string().toStdString();
            format.set_value(bit - 1);
            const std::string bits = "0 - 0x" + format.get_hex_string().toStdString();
            message.reset(MSG_FIDQ::O::OUT_OF_RANGE_SMH(frames, bits));
        }
        message->show(this);
    });
}

std::vector<uint32_t> FIDQ_SMH_DLG::get_targeted_smh_region() const
{
    FIDQ_DLG_ASSERT(m_zoom_scene != NULL);
    return m_zoom_scene->get_targeted_smh_region();
}

bool FIDQ_SMH_DLG::is_overlap_allowed() const
{
    FIDQ_DLG_ASSERT(m_zoom_scene != NULL);
    return m_zoom_scene->is_overlap_allowed();
}

// A field may hold text the validator lets through on the way to a number
// (a lone sign): it reads as 0, as an empty field does.
int FIDQ_SMH_DLG::read_decimal(const QLineEdit* field)
{
    const QString text = field->text().isEmpty() ? QString("0") : field->text();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

int FIDQ_SMH_DLG::get_rst_start_index() const
{
    return read_decimal(m_rst_start_index_edit);
}

int FIDQ_SMH_DLG::get_rst_size() const
{
    return read_decimal(m_rst_size_edit);
}

std::string FIDQ_SMH_DLG::get_rst_key() const
{
    return m_rst_key_edit->text().toLocal8Bit().toStdString();
}

void FIDQ_SMH_DLG::set_rst_start_index(uint32_t value)
{
    FIDQ_DLG_ASSERT(m_rst_start_index_edit != NULL);
    m_rst_start_index_edit->setText(decimal_or_empty(value));
}

void FIDQ_SMH_DLG::set_rst_size(uint32_t value)
{
    FIDQ_DLG_ASSERT(m_rst_size_edit != NULL);
    m_rst_size_edit->setText(decimal_or_empty(value));
}

void FIDQ_SMH_DLG::set_rst_key(const std::string& key)
{
    FIDQ_DLG_ASSERT(m_rst_key_edit != NULL);
    m_rst_key_edit->setText(QString::fromLocal8Bit(key.c_str()));
}

// The chain scene's geometry, rebuild, file names, marks and mouse.
#include "fidq_device_chain.h"

#include "appframe.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QMenu>

#include <algorithm>
#include <cctype>

// Each macro stringifies its own argument, so NULL stays "NULL".
#define FIDQ_CHAIN_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_device_chain", condition, #condition)
// For checks whose message differs from the source text of their condition.
#define FIDQ_CHAIN_ASSERT_TEXT(condition, text) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_device_chain", condition, text)

namespace {

// Paths starting with ":/" are Qt resources. DEVICE_ICON is also the one the constructor measures,
// so the whole row's layout follows its size.
const char* const DEVICE_ICON = ":/icons/fidq_device_icon.png";
const char* const SELECTED_DEVICE_ICON = ":/icons/fidq_selected_device_icon.png";
const char* const NON_DEVICE_ICON = ":/icons/fidq_non_device_icon.png";
const char* const PROGRAM_ICON = ":/icons/fidq_program_icon.png";
const char* const FAULT_INJECTION_ICON = ":/icons/fidq_fault_injection_icon.png";

// Geometry of the row (scene units).
constexpr double LEFT_MARGIN = 65 + 10;  // from x 0 to the first icon
constexpr double ARROW_LENGTH = 40;      // between two icons
constexpr double ARROW_GAP = 5;          // between an arrow's tip and the icon
constexpr double ICON_Y = 50;
// The first device's arrow runs from x 5 to 70, which leaves the same 5 units before the icon at
// 75 as ARROW_GAP leaves elsewhere.
constexpr double TDI_START = 5;
constexpr double TDI_LENGTH = 65;
constexpr double NAME_Y = 25;
constexpr double RETURN_WIDTH = 60;

// The kind is what first_child_of_kind searches by, so a child added without this call could not
// be found again for an update or a removal.
void set_child_roles(QGraphicsItem* item, int kind)
{
    item->setData(FIDQ_CHAIN_ROLE_POSITION, -1);
    item->setData(FIDQ_CHAIN_ROLE_KIND, kind);
}

bool has_kind(const QGraphicsItem* item, int kind)
{
    // A role that was not set gives an invalid QVariant, whose toInt() is 0, the value of
    // FIDQ_CHAIN_KIND_CONNECTION. Without the validity check an item with no kind would pass for a
    // connection.
    const QVariant value = item->data(FIDQ_CHAIN_ROLE_KIND);
    return value.isValid() && value.toInt() == kind;
}

int position_of(const QGraphicsItem* device)
{
    return device->data(FIDQ_CHAIN_ROLE_POSITION).toInt();
}

bool is_unknown_family(const QGraphicsItem* device)
{
    return device->data(FIDQ_CHAIN_ROLE_UNKNOWN_FAMILY).toBool();
}

// A pixmap item whose bounding rectangle is its pixmap's, without the half
// unit that fast transformation adds around it.
QGraphicsPixmapItem* new_pixmap_item(const char* resource, QGraphicsItem* parent = nullptr)
{
    // With a parent, the parent owns the new item. Without one, the caller must delete it, as the
    // constructor does, or hand it to the scene, as add_device does.
    auto* item = new QGraphicsPixmapItem(QPixmap(resource), parent);
    item->setTransformationMode(Qt::SmoothTransformation);
    return item;
}

}  // namespace

// Measures the icon and fixes the spacing, but draws nothing: the scene stays empty until
// update_device_chain is called.
FIDQ_DEVICE_CHAIN::FIDQ_DEVICE_CHAIN(FIDQ_MANAGER* manager, QMenu* context_menu, QObject* parent)
    : QGraphicsScene(parent), m_manager(manager), m_context_menu(context_menu)
{
    FIDQ_CHAIN_ASSERT(m_manager != NULL);
    FIDQ_CHAIN_ASSERT(m_context_menu != NULL);
    QGraphicsPixmapItem* pixmap = new_pixmap_item(DEVICE_ICON);
    FIDQ_CHAIN_ASSERT(pixmap != NULL);
    m_icon_rect = pixmap->boundingRect();
    delete pixmap;
    // The 10 is a gap of 5 at each end of the arrow. With an icon 60 wide the pitch is 110: icons
    // start at 75 and 185, the first ends at 135, and the arrow between them runs from 140 to 180.
    m_pitch = ARROW_LENGTH + m_icon_rect.width() + 10;
}

FIDQ_DEVICE_CHAIN::~FIDQ_DEVICE_CHAIN()
{
    clear_device_chain();
}

// ---------------------------------------------------------------- geometry

void FIDQ_DEVICE_CHAIN::calculate_pixmap_position(int position)
{
    // The results go into members that the later placing steps read, so this must run for a device
    // before its texts, marks or connections are placed; a call for another position overwrites
    // them.
    m_icon_x = position * m_pitch + LEFT_MARGIN;
    m_icon_y = ICON_Y;
    // By the general rule the first arrow would start at 75 - 45 = 30. It starts at TDI_START
    // instead, which leaves room for the longer arrow and its label.
    m_connection_x = position == 0 ? TDI_START : m_icon_x - ARROW_LENGTH - ARROW_GAP;
    m_connection_y = m_icon_rect.height() * 0.5 + ICON_Y;
}

void FIDQ_DEVICE_CHAIN::calculate_device_text_position(double text_width)
{
    // Centres on the icon last passed to calculate_pixmap_position. A text wider than the icon
    // sticks out equally on both sides: with the icon at 75 and 60 wide, a text of 100 starts at
    // 75 - 20 = 55.
    m_text_x = m_icon_x + (m_icon_rect.width() - text_width) * 0.5;
}

// Builds the arrow as one closed, filled polygon. The shaft is walked out and back along the same
// line, so it encloses no area and only the head is filled. The parent owns the returned item.
QGraphicsPolygonItem* FIDQ_DEVICE_CHAIN::create_connection(double x, double y, double w, double h,
                                                           FIDQ_DEVICE_CHAIN_ARROW_TYPE type, QGraphicsItem* parent)
{
    QPolygonF polygon;
    switch (type)
    {
    case FIDQ_DEVICE_CHAIN_ARROW_RIGHT:
        // The head takes the last 5 units of w, and h is not used. For x 5 and w 65 the shaft ends
        // at 65 and the tip lies at 70.
        polygon << QPointF(x, y) << QPointF(x + w - 5, y) << QPointF(x + w - 5, y - 5) << QPointF(x + w, y)
                << QPointF(x + w - 5, y + 5) << QPointF(x + w - 5, y);
        break;
    case FIDQ_DEVICE_CHAIN_ARROW_RETURN:
        // The left end is fixed at x 5 to 10 whatever x is, so the line comes back under the TDI
        // arrow for a chain of any length. The last two points retrace the path; without them the
        // polygon would close with a slanted edge and fill the area between.
        polygon << QPointF(x, y) << QPointF(x + w, y) << QPointF(x + w, y + h) << QPointF(10, y + h)
                << QPointF(10, y + h - 5) << QPointF(5, y + h) << QPointF(10, y + h + 5) << QPointF(10, y + h)
                << QPointF(x + w, y + h) << QPointF(x + w, y);
        break;
    case FIDQ_DEVICE_CHAIN_ARROW_UP:
        // Here w is the height. Scene y grows downward, so the tip is at y - w.
        polygon << QPointF(x, y) << QPointF(x, y - w + 5) << QPointF(x - 5, y - w + 5) << QPointF(x, y - w)
                << QPointF(x + 5, y - w + 5) << QPointF(x, y - w + 5);
        break;
    default:
        FIDQ_CHAIN_ASSERT_TEXT(false, "Invalid connection type");
    }
    auto* item = new QGraphicsPolygonItem(polygon, parent);
    FIDQ_CHAIN_ASSERT_TEXT(item != NULL, "Out of memory");
    item->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    set_child_roles(item, FIDQ_CHAIN_KIND_CONNECTION);
    return item;
}

// ---------------------------------------------------------------- rebuild

void FIDQ_DEVICE_CHAIN::clear_device_chain()
{
    // clear() deletes the icons together with their children, which leaves the pointers in
    // m_device_items dangling. The list has to be emptied before anything walks it again.
    clear();
    m_device_items.clear();
}

// Selection, marks and file texts live on the items, so a rebuild drops them. File texts and marks
// come back only through on_update_device_info and on_update_icon.
void FIDQ_DEVICE_CHAIN::update_device_chain()
{
    // add_device counts up from here, and on_change_scene, which runs last, sizes the scene from
    // the finished count.
    m_device_count = 0;
    clear_device_chain();
    for (size_t i = 0; i < m_manager->m_device_chain.size(); ++i)
        add_device(int(i));
    // The new icons start with status 0, so this signals -1 and listeners drop a selection that
    // belonged to the old chain.
    emit_selection();
    on_change_scene();
}

void FIDQ_DEVICE_CHAIN::add_device(int position)
{
    const PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    std::string name = element->get_device_name();
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    calculate_pixmap_position(position);

    const PGM_DEVICE* record = element->get_device();
    // A missing record does not count as the unknown family: such a device gets the normal icon
    // and can be selected.
    const bool unknown = record != nullptr && int(record->get_family_type()) == FIDQ_UNKNOWN_FAMILY;
    QGraphicsPixmapItem* device = new_pixmap_item(unknown ? NON_DEVICE_ICON : DEVICE_ICON);
    device->setOffset(m_icon_x, m_icon_y);
    device->setData(FIDQ_CHAIN_ROLE_UNKNOWN_FAMILY, unknown);
    device->setData(FIDQ_CHAIN_ROLE_POSITION, position);
    device->setData(FIDQ_CHAIN_ROLE_STATUS, 0);

    // The text item is created first and placed afterwards, because its width is known only once
    // it exists.
    QGraphicsItem* text = add_text(device, QString::fromStdString(manipulate_device_name(name)),
                                   FIDQ_CHAIN_KIND_DEVICE_NAME);
    calculate_device_text_position(text->boundingRect().width());
    text->setPos(m_text_x, NAME_Y);

    const PGM_JTAG_INFO* jtag = record != nullptr ? record->get_jtag_info() : nullptr;
    const unsigned ir_length = jtag != nullptr ? jtag->get_ir_length() : 0;
    // "!" stands for an IR length of 0, which also covers a device without a record or without
    // JTAG information.
    QGraphicsItem* ir = add_text(device, ir_length == 0 ? QString("!") : QString::number(ir_length),
                                 FIDQ_CHAIN_KIND_IR_LENGTH);
    ir->setPos(m_icon_x + (m_icon_rect.width() - ir->boundingRect().width()) * 0.5, m_icon_y + 50);

    add_incoming_connection(device, position);
    // Only the last device carries the way back. In a chain of one device the same icon gets both
    // the TDI arrow and the return path.
    if (size_t(position) + 1 == m_manager->m_device_chain.size())
        add_return_path(device);

    addItem(device);
    // Appending in chain order makes the list index equal to the chain position, which device_at
    // relies on.
    m_device_items.append(device);
    // The tooltip is looked up through the position role, so that role must be set by now.
    update_tooltips(device);
    ++m_device_count;
}

void FIDQ_DEVICE_CHAIN::add_incoming_connection(QGraphicsPixmapItem* device, int position)
{
    if (position != 0)
    {
        create_connection(m_connection_x, m_connection_y, ARROW_LENGTH, 0, FIDQ_DEVICE_CHAIN_ARROW_RIGHT, device);
        return;
    }
    create_connection(m_connection_x, m_connection_y, TDI_LENGTH, 0, FIDQ_DEVICE_CHAIN_ARROW_RIGHT, device);
    QGraphicsItem* label = add_text(device, tr("TDI"), FIDQ_CHAIN_KIND_CONNECTION);
    const QRectF rect = label->boundingRect();
    // Centres the label over the arrow, with its lower edge resting on the line.
    label->setPos(TDI_START + (TDI_LENGTH - rect.width()) * 0.5, m_connection_y - rect.height());
}

void FIDQ_DEVICE_CHAIN::add_return_path(QGraphicsPixmapItem* device)
{
    // Measured from the icons' centre line. For an icon 60 high that line is at y 80 and the
    // return runs at 170, 60 units below the icon's lower edge, so the file texts fit between.
    const double depth = m_icon_rect.height() * 1.5;
    create_connection(m_icon_x + device->boundingRect().width() + 5, m_connection_y, RETURN_WIDTH, depth,
                      FIDQ_DEVICE_CHAIN_ARROW_RETURN, device);
    QGraphicsItem* label = add_text(device, tr("TDO"), FIDQ_CHAIN_KIND_CONNECTION);
    const QRectF rect = label->boundingRect();
    // Uses the same x formula as the TDI label, so the two stand one above the other at the left
    // end, this one on the returning line.
    label->setPos(TDI_START + (TDI_LENGTH - rect.width()) * 0.5, m_connection_y + depth - rect.height());
}

QGraphicsItem* FIDQ_DEVICE_CHAIN::add_text(QGraphicsPixmapItem* device, const QString& text, int kind)
{
    // The icon owns the text: it goes when the icon is deleted, or earlier when the text itself is
    // deleted.
    auto* item = new QGraphicsTextItem(text, device);
    set_child_roles(item, kind);
    return item;
}

void FIDQ_DEVICE_CHAIN::on_change_scene()
{
    // One pitch more than there are devices makes room for the left margin and the return path.
    // With a pitch of 110 and two devices the width is 330, while the return path reaches 245 + 5
    // + 60 = 310.
    setSceneRect(0, 0, (m_device_count + 1) * m_pitch, m_pitch);
}

void FIDQ_DEVICE_CHAIN::on_scroll_slided()
{
    // Either text can be absent, as a device without a file has no file name item, hence the null
    // check.
    for (QGraphicsPixmapItem* device : m_device_items)
        for (QGraphicsItem* text : {get_filename_item(device), get_devicename_item(device)})
            if (text != nullptr)
                text->update();
    invalidate(sceneRect(), QGraphicsScene::AllLayers);
}

// ---------------------------------------------------------------- status

void FIDQ_DEVICE_CHAIN::set_device_status(QGraphicsPixmapItem* device, bool on, int bits)
{
    const int status = device->data(FIDQ_CHAIN_ROLE_STATUS).toInt();
    // Touches only the given bits. Status 5 (file and program) becomes 7 when the selected bit 2
    // is set, and 3 when the program bit 4 is then cleared.
    device->setData(FIDQ_CHAIN_ROLE_STATUS, on ? status | bits : status & ~bits);
}

bool FIDQ_DEVICE_CHAIN::get_device_status(QGraphicsPixmapItem* device, int bits) const
{
    // With several bits given, one that is set is enough.
    return (device->data(FIDQ_CHAIN_ROLE_STATUS).toInt() & bits) != 0;
}

// Gives -1 when nothing is selected. The whole list is walked instead of stopping at the first
// hit, so that a second selected device trips the assert.
int FIDQ_DEVICE_CHAIN::get_selected_device_position()
{
    int count = 0;
    int selected = -1;
    for (QGraphicsPixmapItem* device : m_device_items)
        if (get_device_status(device, FIDQ_CHAIN_STATUS_SELECTED))
        {
            ++count;
            selected = position_of(device);
        }
    FIDQ_CHAIN_ASSERT(count == 0 || count == 1);
    return selected;
}

int FIDQ_DEVICE_CHAIN::get_selected_device_size()
{
    return int(std::count_if(m_device_items.begin(), m_device_items.end(), [this](QGraphicsPixmapItem* device) {
        return get_device_status(device, FIDQ_CHAIN_STATUS_SELECTED);
    }));
}

// Counts the injection marks twice, from the icons' status bits and from the operation masks in
// the manager's chain, and asserts that they agree. A caller that changes a mask must therefore
// also have updated the icon through on_update_icon before asking.
int FIDQ_DEVICE_CHAIN::get_fault_injection_device_size()
{
    int ui_size = 0;
    int pos = 0;
    for (QGraphicsPixmapItem* device : m_device_items)
    {
        ui_size += get_device_status(device, FIDQ_CHAIN_STATUS_INJECTION) ? 1 : 0;
        ++pos;
    }
    int element_size = 0;
    for (const PGM_CHAIN_ELEMENT* element : m_manager->m_device_chain)
        element_size += (element->get_operation_mask() & FIDQ_OP_INJECT) != 0 ? 1 : 0;
    FIDQ_CHAIN_ASSERT(ui_size == element_size);
    FIDQ_CHAIN_ASSERT(m_device_items.size() == pos);
    return ui_size;
}

// ---------------------------------------------------------------- children

QGraphicsItem* FIDQ_DEVICE_CHAIN::first_child_of_kind(QGraphicsPixmapItem* device, int kind) const
{
    // Returns the first match, which is enough because the updates keep at most one child of each
    // name, file or mark kind. Null means the device has none.
    for (QGraphicsItem* child : device->childItems())
        if (has_kind(child, kind))
            return child;
    return nullptr;
}

QGraphicsItem* FIDQ_DEVICE_CHAIN::get_devicename_item(QGraphicsPixmapItem* device) const
{
    return first_child_of_kind(device, FIDQ_CHAIN_KIND_DEVICE_NAME);
}

QGraphicsItem* FIDQ_DEVICE_CHAIN::get_filename_item(QGraphicsPixmapItem* device) const
{
    return first_child_of_kind(device, FIDQ_CHAIN_KIND_FILE_NAME);
}

QGraphicsItem* FIDQ_DEVICE_CHAIN::get_smh_item(QGraphicsPixmapItem* device) const
{
    return first_child_of_kind(device, FIDQ_CHAIN_KIND_SMH_NAME);
}

QGraphicsItem* FIDQ_DEVICE_CHAIN::get_program_item(QGraphicsPixmapItem* device) const
{
    return first_child_of_kind(device, FIDQ_CHAIN_KIND_PROGRAM_MARK);
}

QGraphicsItem* FIDQ_DEVICE_CHAIN::get_fault_injection_item(QGraphicsPixmapItem* device) const
{
    return first_child_of_kind(device, FIDQ_CHAIN_KIND_INJECTION_MARK);
}

bool FIDQ_DEVICE_CHAIN::is_child_device_name_item(const QGraphicsItem* item)
{
    return has_kind(item, FIDQ_CHAIN_KIND_DEVICE_NAME);
}

bool FIDQ_DEVICE_CHAIN::is_child_filename_item(const QGraphicsItem* item)
{
    return has_kind(item, FIDQ_CHAIN_KIND_FILE_NAME);
}

bool FIDQ_DEVICE_CHAIN::is_child_smh_item(const QGraphicsItem* item)
{
    return has_kind(item, FIDQ_CHAIN_KIND_SMH_NAME);
}

bool FIDQ_DEVICE_CHAIN::is_child_program_item(const QGraphicsItem* item)
{
    return has_kind(item, FIDQ_CHAIN_KIND_PROGRAM_MARK);
}

bool FIDQ_DEVICE_CHAIN::is_child_fault_injection_item(const QGraphicsItem* item)
{
    return has_kind(item, FIDQ_CHAIN_KIND_INJECTION_MARK);
}

// ---------------------------------------------------------------- updates

QGraphicsPixmapItem* FIDQ_DEVICE_CHAIN::device_at(int position) const
{
    // Has no range check of its own: select_device tests the position first, and the update
    // methods assert that it is the selected one.
    return m_device_items.at(position);
}

// Replaces the two file texts instead of editing them, then refreshes the status bits, the name
// and the tooltip from the manager's current data. The manager must hold the new file names before
// this is called.
void FIDQ_DEVICE_CHAIN::on_update_device_info(int position)
{
    FIDQ_CHAIN_ASSERT(position == get_selected_device_position());
    FIDQ_CHAIN_ASSERT(position != -1);
    QGraphicsPixmapItem* device = device_at(position);
    const PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    const std::string file_name = FIO_PATH(element->get_filename()).filename();
    const std::string smh_name = m_manager->get_smh_file(uint32_t(position));

    // Deleting an item also detaches it from its icon and the scene, and deleting null does
    // nothing. Skipping this would leave the old text beneath the new one.
    delete get_filename_item(device);
    delete get_smh_item(device);
    calculate_pixmap_position(position);
    const double below_icon = m_icon_y + device->boundingRect().width();
    if (!file_name.empty())
    {
        QGraphicsItem* text = add_text(device, QString::fromStdString(manipulate_file_name(file_name)),
                                       FIDQ_CHAIN_KIND_FILE_NAME);
        calculate_device_text_position(text->boundingRect().width());
        text->setPos(m_text_x, below_icon);
    }
    // Set on both paths, so removing the file also clears the bit.
    set_device_status(device, !file_name.empty(), FIDQ_CHAIN_STATUS_FILE);
    if (!smh_name.empty())
    {
        // The manager's name only decides whether there is an SMH file to show; the text itself
        // comes from the assistant, which must then have a name too.
        const std::string filename = m_manager->get_assistant(uint32_t(position))->get_smh_file();
        FIDQ_CHAIN_ASSERT(!filename.empty());
        QGraphicsItem* text = add_text(device, QString::fromStdString(manipulate_file_name(FIO_PATH(filename).filename())),
                                       FIDQ_CHAIN_KIND_SMH_NAME);
        calculate_device_text_position(text->boundingRect().width());
        // The 20 is fixed, so the SMH name keeps its lower row even when the device has no file
        // name above it.
        text->setPos(m_text_x, below_icon + 20);
    }
    set_device_status(device, !smh_name.empty(), FIDQ_CHAIN_STATUS_SMH);
    // The update happens inside the checked condition, so removing this check would also stop the
    // name from being refreshed.
    FIDQ_CHAIN_ASSERT_TEXT(update_device_name(device), "update_device_name(pixmap)");
    update_tooltips(device);
}

// Rewrites the existing name item in place. False means that the icon has no such item, which
// on_update_device_info treats as an internal error.
bool FIDQ_DEVICE_CHAIN::update_device_name(QGraphicsPixmapItem* device)
{
    QGraphicsItem* item = get_devicename_item(device);
    if (item == nullptr)
        return false;
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    FIDQ_CHAIN_ASSERT(text != NULL);
    const int position = position_of(device);
    const PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    text->setPlainText(QString::fromStdString(manipulate_device_name(element->get_device_name())));
    // The new text usually has another width, so it is centred again after setPlainText; measuring
    // before would use the old width.
    calculate_pixmap_position(position);
    calculate_device_text_position(text->boundingRect().width());
    text->setPos(m_text_x, NAME_Y);
    return true;
}

// Adds or removes one mark, the program one or the injection one. The mark item and its status bit
// change together, which lets the counting methods read the bits alone.
void FIDQ_DEVICE_CHAIN::on_update_icon(int position, bool program, bool show, bool strict)
{
    const int selection = position;
    FIDQ_CHAIN_ASSERT(selection == get_selected_device_position());
    FIDQ_CHAIN_ASSERT(selection != -1);
    QGraphicsPixmapItem* device = device_at(position);
    QGraphicsItem* ori_icon = program ? get_program_item(device) : get_fault_injection_item(device);
    const int bit = program ? FIDQ_CHAIN_STATUS_PROGRAM : FIDQ_CHAIN_STATUS_INJECTION;
    // Strict callers claim that the mark really changes, so showing one that is there or hiding
    // one that is not is an internal error. Otherwise such a call does nothing.
    if (strict)
    {
        if (show)
            FIDQ_CHAIN_ASSERT(ori_icon == NULL);
        else
            FIDQ_CHAIN_ASSERT(ori_icon != NULL);
    }
    if (!show)
    {
        if (ori_icon != nullptr)
        {
            delete ori_icon;
            set_device_status(device, false, bit);
        }
        return;
    }
    // Returning here keeps a repeated show from stacking a second mark, of which a later hide
    // would delete only one.
    if (ori_icon != nullptr)
        return;
    QGraphicsPixmapItem* mark = new_pixmap_item(program ? PROGRAM_ICON : FAULT_INJECTION_ICON, device);
    const double width = mark->boundingRect().width();
    calculate_pixmap_position(position);
    calculate_device_text_position(width);
    // The marks sit side by side and meet at the icon's middle. With the icon at 75 and 60 wide
    // and marks 20 wide, m_text_x is 95, the program mark covers 85 to 105 and the injection mark
    // 105 to 125.
    mark->setOffset(program ? m_text_x - width * 0.5 : m_text_x + width * 0.5, m_icon_y + 35);
    set_child_roles(mark, program ? FIDQ_CHAIN_KIND_PROGRAM_MARK : FIDQ_CHAIN_KIND_INJECTION_MARK);
    set_device_status(device, true, bit);
}

// ---------------------------------------------------------------- mouse

void FIDQ_DEVICE_CHAIN::emit_selection()
{
    // Sends -1 for no selection. The lookup asserts that at most one device is selected, so call
    // this only after the statuses of all devices are settled.
    emit emit_update_device_selection(get_selected_device_position());
}

bool FIDQ_DEVICE_CHAIN::select_device(int position)
{
    // The range is tested before device_at is reached. An empty chain rejects every position.
    if (position < 0 || position >= m_device_items.size() || is_unknown_family(device_at(position)))
        return false;
    for (QGraphicsPixmapItem* device : m_device_items)
    {
        // Visits all devices, so the earlier selection is cleared in the same pass. Selecting the
        // selected device again keeps it, whereas a left press would toggle it off.
        set_device_status(device, device == device_at(position), FIDQ_CHAIN_STATUS_SELECTED);
        show_selection(device);
    }
    emit_selection();
    return true;
}

void FIDQ_DEVICE_CHAIN::show_selection(QGraphicsPixmapItem* device)
{
    // The unknown family is tested first, so its icon stays whatever the status says. Changing the
    // pixmap leaves the offset alone, and the icon keeps its place in the row.
    const char* icon = is_unknown_family(device)                                   ? NON_DEVICE_ICON
                       : get_device_status(device, FIDQ_CHAIN_STATUS_SELECTED) ? SELECTED_DEVICE_ICON
                                                                                : DEVICE_ICON;
    device->setPixmap(QPixmap(icon));
}

// A left press toggles the device under it, while a right press selects it and keeps it selected,
// so the context menu has its device. The others are deselected, so a press beside the icons, or
// on a device of the unknown family, clears the selection.
void FIDQ_DEVICE_CHAIN::select_by_press(Qt::MouseButton button, const QPointF& at)
{
    for (QGraphicsPixmapItem* device : m_device_items)
    {
        const bool unknown = is_unknown_family(device);
        // The scene point can be compared directly because the icon sits at the origin and its
        // rectangle includes the offset. Children are not part of that rectangle, so a press on a
        // name outside the icon is no hit.
        const bool hit = device->boundingRect().contains(at);
        bool selected = false;
        if (hit && button == Qt::RightButton)
            selected = !unknown;
        else if (hit)
            selected = !unknown && !get_device_status(device, FIDQ_CHAIN_STATUS_SELECTED);
        set_device_status(device, selected, FIDQ_CHAIN_STATUS_SELECTED);
        show_selection(device);
    }
}

void FIDQ_DEVICE_CHAIN::select_by_double_click(const QPointF& at)
{
    for (QGraphicsPixmapItem* device : m_device_items)
    {
        // Does not toggle. Qt delivers a normal press before the double click, and that press may
        // just have deselected the device; this selects it again.
        const bool selected = device->boundingRect().contains(at) && !is_unknown_family(device);
        set_device_status(device, selected, FIDQ_CHAIN_STATUS_SELECTED);
        show_selection(device);
    }
}

// Handles the press without passing it to QGraphicsScene, so Qt's own item selection and dragging
// play no part. Other buttons leave the selection as it is, but it is still signalled.
void FIDQ_DEVICE_CHAIN::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    zui_run_guarded([this, event] {
        const Qt::MouseButton button = event->button();
        if ((button == Qt::LeftButton || button == Qt::RightButton) && !m_device_items.isEmpty())
            select_by_press(button, event->scenePos());
        emit_selection();
    });
}

void FIDQ_DEVICE_CHAIN::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    zui_run_guarded([this, event] {
        if (event->button() == Qt::LeftButton && !m_device_items.isEmpty())
            select_by_double_click(event->scenePos());
        emit_selection();
    });
}

void FIDQ_DEVICE_CHAIN::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // exec() wants screen coordinates, not scene ones, and returns only when the menu has closed.
    zui_run_guarded([this, event] { m_context_menu->exec(event->screenPos()); });
}

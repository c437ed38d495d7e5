/*
 * Builds a small window on the framework's standard frame, with actions whose effects can be
 * observed from outside. The constructor arranges the File menu first, then connects the delete
 * item and adds the processing actions. Counting actions raise a member and publish it as a
 * property, while the others report an internal error from the GUI thread or look up an action
 * from a worker thread. Opening a file and key presses pass through to the base class after a
 * check of their own.
 */
#include "tstw_frame_wnd.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QThread>

TSTW_FRAME_WND::TSTW_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags)
{
    setWindowTitle(QStringLiteral("Test Window"));
    setCentralWidget(new QLabel(QStringLiteral("Test window"), this));
    place_file_items();
    connect_action(get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_DELETE), [this] { on_delete_action(); });
    ZUI_QMENU* processing = get_menu(ZUI_MENU_PROCESSING);
    connect_action(processing->addAction(QStringLiteral("Count")), [this] { count("count", &m_count); });
    connect_action(processing->addAction(QStringLiteral("Raise Internal Error")), [] {
        MSG_INTERNAL_ERROR::report("slot_result == OK", "TSTW", __FILE__, __LINE__);
    });
    connect_action(processing->addAction(QStringLiteral("Run Worker")), [this] { run_worker(); });
}

TSTW_FRAME_WND::~TSTW_FRAME_WND() = default;

bool TSTW_FRAME_WND::open_file(const QString& name)
{
    // The name is tested first, so a refused document never reaches the base class. The comparison
    // is case-sensitive and looks at the end only: "my_broken.tstw" is refused too.
    return !name.endsWith(QLatin1String("broken.tstw")) && ZUI_FRAME_WND::open_file(name);
}

// The programmer window's placement of its File items, by number.
void TSTW_FRAME_WND::place_file_items()
{
    bool embedded = !is_main_window();
    ZUI_QMENU* file = get_menu(ZUI_MENU_FILE);
    for (int item : {1, 9})
    {
        get_standard_item(ZUI_MENU_FILE, item)->setVisible(true);
        get_standard_item(ZUI_MENU_FILE, item)->setEnabled(true);
    }
    QAction* save = get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE);
    save->setVisible(true);
    if (embedded)
        file->insertSeparator(save);
    for (int item : {16, 17, 18})
    {
        get_standard_item(ZUI_MENU_FILE, item)->setVisible(false);
        get_standard_item(ZUI_MENU_FILE, item)->setEnabled(false);
    }
    // Item 18 is hidden but still serves as the anchor. Each insertion lands directly before it,
    // so the calls give the menu order: a separator when embedded, the jam file action, the
    // progress action, a separator.
    QAction* before = get_standard_item(ZUI_MENU_FILE, 18);
    if (embedded)
        file->insertSeparator(before);
    file->insertAction(before, create_pgmw_jam_file_action());
    auto* progress = new QAction(QStringLiteral("Update Progress Bar"), this);
    progress->setVisible(false);
    file->insertAction(before, progress);
    file->insertSeparator(before);
    if (!embedded)
        for (int item : {4, 5})
            get_standard_item(ZUI_MENU_FILE, item)->setEnabled(false);
}

void TSTW_FRAME_WND::on_delete_action()
{
    count("delete_count", &m_delete_count);
}

void TSTW_FRAME_WND::count(const char* name, int* counter)
{
    // The counter is raised before it is stored, so the first run publishes 1. Until then the
    // property does not exist.
    setProperty(name, ++*counter);
}

void TSTW_FRAME_WND::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9)
        MSG_INTERNAL_ERROR::report("key_handled", "TSTW", __FILE__, __LINE__);
    ZUI_FRAME_WND::keyPressEvent(event);
}

void TSTW_FRAME_WND::run_worker()
{
    QThread* worker = QThread::create([this] {
        zui_run_worker_guarded([this] {
            if (!get_main_menu_action(QStringLiteral("Update Progress Bar")))
                MSG_INTERNAL_ERROR::report("progress_action != NULL", "TSTW", __FILE__, __LINE__);
        });
    });
    // The thread object has no parent and deletes itself when finished. The connection is made
    // before the start, or a short run could finish unnoticed.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

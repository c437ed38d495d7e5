// The window's two views of the chain: the device tree and the graphical
// chain. "Show Device Tree" and "Show Device Chain" show or hide them (one
// always stays); a hidden chain view no longer follows the chain and comes
// back redrawn; the visible views are kept per user (CFGQ_PGMWQ_VIEW_INT,
// bit 1 the tree, bit 2 the chain) and restored by the next window.
#include "pgmwq_frame_wnd.h"

#include "guisettings.h"
#include "pgmwq_device_chain.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_manager.h"

#include <QAction>
#include <QGraphicsView>

namespace {

constexpr unsigned k_tree_bit = 1;
constexpr unsigned k_chain_bit = 2;

}  // namespace

void PGMWQ_FRAME_WND::connect_view_actions()
{
    connect_action(m_show_device_tree_action,
                   [this] { on_show_device_tree(m_show_device_tree_action->isChecked()); });
    connect_action(m_show_device_chain_action,
                   [this] { on_show_device_chain(m_show_device_chain_action->isChecked()); });
}

void PGMWQ_FRAME_WND::restore_visible_views()
{
    QVariant stored;
    if (!CFGQ_REGISTRY_KEY().get_value(CFGQ_PGMWQ_VIEW_INT, &stored))
        return;
    bool converted = false;
    const unsigned bits = stored.toUInt(&converted) & (k_tree_bit | k_chain_bit);
    if (!converted)
        return;
    if (bits == k_tree_bit)
    {
        m_show_device_chain_action->setChecked(false);
        on_show_device_chain(false);
    }
    else if (bits == k_chain_bit)
    {
        m_show_device_tree_action->setChecked(false);
        on_show_device_tree(false);
    }
}

void PGMWQ_FRAME_WND::on_show_device_tree(bool check)
{
    m_device_tree->setVisible(check);
    if (!check && !m_show_device_chain_action->isChecked())
        m_show_device_chain_action->trigger();
    resync_device_tree_and_chain();
}

void PGMWQ_FRAME_WND::on_show_device_chain(bool check)
{
    m_chain_view->setVisible(check);
    if (!check && !m_show_device_tree_action->isChecked())
        m_show_device_tree_action->trigger();
    resync_device_tree_and_chain();
}

void PGMWQ_FRAME_WND::resync_device_tree_and_chain()
{
    const bool tree = m_show_device_tree_action->isChecked();
    const bool chain = m_show_device_chain_action->isChecked();
    if (tree && !chain)
    {
        disconnect(m_manager, nullptr, m_chain_scene, nullptr);
        disconnect(m_device_tree, nullptr, m_chain_scene, nullptr);
        m_chain_scene->close_info();
    }
    if (chain)
    {
        connect_chain_view();
        const PGM_DEVICE_CHAIN copy = m_manager->m_device_chain;
        m_chain_scene->on_update_device_chain(copy);
    }
    CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_VIEW_INT, QVariant((tree ? k_tree_bit : 0u) | (chain ? k_chain_bit : 0u)));
}

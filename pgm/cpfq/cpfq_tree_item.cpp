#include "cpfq_tree_item.h"

#include <utility>

CPFQ_TREE_ITEM::CPFQ_TREE_ITEM(CPFQ_TREE_TYPES::TREE_TYPE type, FIO_PATH path, std::string device_name,
                               unsigned int page_bits, CPFQ_TREE_TYPES::HEX_ADDR_MODE addr_mode)
    : tree_item_type(type), hex_addr_mode(addr_mode), file_device_name(std::move(device_name)),
      file_path(std::move(path))
{
    for (unsigned k = 0; k < pages.size(); ++k)
        pages[k] = (page_bits >> k) & 1u;
}

QString CPFQ_TREE_ITEM::generate_prop_string(bool regenerate) const
{
    if (!regenerate && !page_comment.isEmpty())
        return page_comment;
    QString text = QStringLiteral("Page");
    for (unsigned k = 0; k < pages.size(); ++k)
        if (pages[k])
            text += QStringLiteral("_%1").arg(k);
    return text;
}

#include "pgmwq_chain_snapshot.h"

#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"

PGMWQ_FLASH_MARKS pgmwq_flash_marks_of(const PGM_CHAIN_ELEMENT* element, bool flash_pages)
{
    PGMWQ_FLASH_MARKS marks;
    marks.serial = element->has_sfl_child || (flash_pages && pgmwq_is_jic(element));
    marks.parallel = !marks.serial && element->has_pfl_child;
    const unsigned children = element->get_n_children(PGM_POF_BLOCK_FLASH);
    if (marks.serial && children > 0)
        marks.names.push_back(element->get_child_user_display_name(0));
    if (marks.parallel)
        for (unsigned i = 0; i < children; ++i)
        {
            const std::string name = element->get_child_user_display_name(i);
            if (!flash_pages || is_pfl_child_name(name))
                marks.names.push_back(name);
        }
    return marks;
}

std::string pgmwq_device_name_text(const PGM_CHAIN_ELEMENT* element)
{
    if (!element->get_user_display_name().empty())
        return element->get_user_display_name();
    return element->get_device() ? element->get_device()->get_name() : std::string();
}

void PGMWQ_CHAIN_SNAPSHOT::take(const PGMWQ_DEVICE_TREE_MODEL& model)
{
    rows.clear();
    const int n = model.get_total_count();
    for (int position = 0; position < n; ++position)
    {
        const QModelIndex index = model.get_tree_index(position);
        const int level = model.get_level(index);
        PGM_CHAIN_ELEMENT* element = model.get_element(model.get_top_parent(index));
        if (!element)
            continue;
        if (level == 0)
        {
            ROW row;
            row.device = element->get_device() ? element->get_device()->get_name() : std::string();
            row.name = pgmwq_device_name_text(element);
            row.file = element->get_filename();
            row.mask = element->get_operation_mask();
            row.flashes = pgmwq_flash_marks_of(element, true);
            rows.push_back(row);
        }
        else if (!rows.empty() && model.get_child_user_data(index) < element->get_n_children(PGM_POF_BLOCK_FLASH))
        {
            // A key or PR file row is no flash child: the ticks of the
            // element's flashes and pages are what is kept.
            CHILD child;
            child.number = model.get_child_user_data(index);
            child.mask = element->get_child_operation_mask(child.number);
            // The files of the flashes the comparison names; on-chip
            // sectors share the element's file.
            const PGMWQ_FLASH_MARKS& flashes = rows.back().flashes;
            if (level == 1 && ((flashes.serial && child.number == 0) ||
                               (flashes.parallel &&
                                is_pfl_child_name(element->get_child_user_display_name(child.number)))))
                element->get_child_filename(child.number, child.file);
            rows.back().children.push_back(child);
        }
    }
}

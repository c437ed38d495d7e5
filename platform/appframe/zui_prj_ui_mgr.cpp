/*
 * Stores the project directory as given and hands it back unchanged.
 */
#include "appframe.h"

QString ZUI_PRJ_UI_MGR::get_project_directory() const
{
    return m_directory;
}

void ZUI_PRJ_UI_MGR::set_project_directory(const QString& folder)
{
    m_directory = folder;
}

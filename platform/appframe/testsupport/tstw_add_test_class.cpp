/*
 * Registers the test document class with a frame manager; an empty environment variable counts as
 * unset.
 */
#include "test_gui.h"

#include <appframe.h>

void tstw_add_test_class(ZUI_FRAME_MGR& manager)
{
    QByteArray module = qgetenv("ZUI_TEST_MODULE");
    manager.add_document_class(ZUI_CLSID_TEST_DOC, module.isEmpty() ? "test_gui" : module.toStdString(),
                               {QStringLiteral("tstw")});
}

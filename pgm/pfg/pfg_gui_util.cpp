#include "pfg_gui_util.h"

#include "appframe.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pgm_common_xml_utf.h"

#include <QLineEdit>
#include <QValidator>

#include <functional>

namespace {

// Text a project document can hold (pgm_xml_is_storable_text), as UTF-8.
class STORABLE_TEXT_VALIDATOR : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return pgm_xml_is_storable_text(input.toStdString()) ? Acceptable : Invalid;
    }
};

constexpr const char* SOURCE = "pgm/pfg/pfg_gui_util";

// The attributes of a bitstream's input file that name further files; each
// is converted only when it is set.
const char* const PATH_FILE_ATTRIBUTES[] = {"hps_path", "signing_pem_file", "zky_file", "zek_file",
                                            "fw_source", "ekp_file",         "key_file1", "key_file2"};

// One path's new text.
using PATH_CONVERTER = std::function<std::string(const FIO_PATH&)>;

void convert_attribute(PGM_COMMON_XML_ELEMENT* element, const char* name, const PATH_CONVERTER& convert,
                       bool even_when_empty)
{
    if (!even_when_empty && element->is_attribute_empty(name))
        return;
    element->write_attribute_string(name, convert(FIO_PATH(element->read_attribute_string(name))));
}

// A path element's own text (PATH, RAW_FILE).
template <class ELEMENT>
void convert_text(ELEMENT* element, const PATH_CONVERTER& convert)
{
    element->write_string(convert(FIO_PATH(element->value)));
}

// The order is the save order: output files, bitstream input files, raw
// files, flash devices.
void convert_paths(PGM_COMMON_XML_PFG_PFG* project, const PATH_CONVERTER& convert)
{
    PFG_GUI_ASSERT(SOURCE, project != nullptr);
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(project))
        convert_attribute(output, "directory", convert, true);
    for (const std::string& id : PFG_FILE_ASSISTANT::get_bitstream_ids(project))
        for (PGM_COMMON_XML_PFG_PATH* path : PFG_FILE_ASSISTANT::get_path_elements(project, id))
        {
            convert_text(path, convert);
            for (const char* name : PATH_FILE_ATTRIBUTES)
                convert_attribute(path, name, convert, false);
        }
    for (PGM_COMMON_XML_PFG_RAW_FILE* raw : PFG_FILE_ASSISTANT::get_raw_file_elements(project))
        convert_text(raw, convert);
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* flash : PFG_FILE_ASSISTANT::get_flash_device_elements(project))
        convert_attribute(flash, "ufm_source_file", convert, false);
}

}  // namespace

std::string PFG_GUI_UTIL::get_project_directory()
{
    ZUI_APP* app = zui_get_app();
    PFG_GUI_ASSERT(SOURCE, app != nullptr);
    ZUI_PRJ_UI_MGR* ui_mgr = app->get_prj_ui_mgr();
    PFG_GUI_ASSERT(SOURCE, ui_mgr != nullptr);
    return ui_mgr->get_project_directory().toLocal8Bit().toStdString();
}

FIO_PATH PFG_GUI_UTIL::format_path(const FIO_PATH& path)
{
    const std::string directory = get_project_directory();
    return directory.empty() ? path : FIO_PATH(path.get_relative_to(directory));
}

FIO_PATH PFG_GUI_UTIL::make_path_absolute(const FIO_PATH& path)
{
    FIO_PATH absolute = path;
    const std::string directory = get_project_directory();
    if (!directory.empty())
        absolute.become_absolute(directory);
    return absolute;
}

void PFG_GUI_UTIL::make_paths_absolute(PGM_COMMON_XML_PFG_PFG* project)
{
    convert_paths(project, [](const FIO_PATH& path) { return make_path_absolute(path).fullpath(); });
}

void PFG_GUI_UTIL::make_paths_relative(PGM_COMMON_XML_PFG_PFG* project)
{
    // The relative form as it stands: the full form of a relative path
    // would be absolute against the working folder again. The project
    // directory itself is "./", not the empty text, which names no folder.
    convert_paths(project, [](const FIO_PATH& path) {
        const std::string relative = format_path(path);
        return relative.empty() && !std::string(path).empty() ? std::string("./") : relative;
    });
}

void PFG_GUI_UTIL::accept_storable_text_only(QWidget* widget)
{
    if (widget == nullptr)
        return;
    QList<QLineEdit*> edits = widget->findChildren<QLineEdit*>();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edits.append(edit);
    for (QLineEdit* edit : edits)
        if (edit->validator() == nullptr)
            edit->setValidator(new STORABLE_TEXT_VALIDATOR(edit));
}

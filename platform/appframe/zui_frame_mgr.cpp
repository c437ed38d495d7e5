#include "appframe.h"
#include "appframe_msgs.h"

#include <filepaths.h>
#include <threads.h>

#include <QAction>
#include <QFileInfo>

namespace {

void (*g_frame_mgr_hook)(ZUI_FRAME_MGR&) = nullptr;

struct KNOWN_CLASS
{
    const VFC_CLSID* clsid;
    const char* module;
    const char* extensions;
    const char* window;  // the name a user gives --window
    bool opens_documents;  // false: the window has no document to open a file into
};

// The suite's windows by document class.
const KNOWN_CLASS k_known_classes[] = {
    {&VFC_CLSID_PGMW_CDF_DOC, "prog_gui", "cdf", "programmer", true},
    {&VFC_CLSID_PFG_DEFAULT_DOC, "pfgen_gui", "pfg", "generator", true},
    {&VFC_CLSID_PGMW_COF_DOC, "fileconvert_gui", "cof", "converter", true},
    {&VFC_CLSID_PGMTQ_DEFAULT_DOC, "chaintest_gui", "", "chaintest", false},
    {&VFC_CLSID_CSEQ_DEFAULT_DOC, "pinstate_gui", "ips", "pinstate", false},
    {&VFC_CLSID_FIDQ_DEFAULT_DOC, "fid_gui", "", "faultinjection", false},
    {&VFC_CLSID_PGMDQ_DEFAULT_DOC, "diag_gui", "", "diagnostics", false},
};

// The cause a file gives by itself (missing, a FIFO, a folder); else the
// window's first word on it while it read it ("(id) text").
std::string why_not_opened(const QString& document, const ZUI_FINAL_MESSAGE& window_word)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(document.toLocal8Bit().toStdString(), size, refused))
        return refused.reason;
    const std::string said = window_word.cause_said();
    return said.empty() ? std::string("the window took nothing from it") : "the window refused it: " + said;
}

// The suite's window of the class that has no document to open a file
// into, else null (the window opens documents, or it is not the suite's).
const KNOWN_CLASS* without_documents(const VFC_CLSID& clsid)
{
    for (const KNOWN_CLASS& known : k_known_classes)
        if (*known.clsid == clsid)
            return known.opens_documents ? nullptr : &known;
    return nullptr;
}

// File > Open..., Save and Save As... of a window without a document would
// name a file that nothing read or wrote.
void disable_document_items(ZUI_FRAME_WND* frame)
{
    for (const int item : {2, 8, 9})
        if (QAction* action = frame->get_standard_item(1, item))
            action->setEnabled(false);
}

QString clsid_text(const VFC_CLSID& clsid)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(clsid.bytes), 16).toHex());
}

}  // namespace

bool zui_find_window_class(const QString& window, VFC_CLSID* clsid)
{
    for (const KNOWN_CLASS& known : k_known_classes)
        if (window.compare(QLatin1String(known.window), Qt::CaseInsensitive) == 0)
        {
            *clsid = *known.clsid;
            return true;
        }
    return false;
}

QString zui_window_names()
{
    QStringList names;
    for (const KNOWN_CLASS& known : k_known_classes)
        names << QLatin1String(known.window);
    return names.join(QStringLiteral(", "));
}

void zui_set_frame_mgr_hook(void (*hook)(ZUI_FRAME_MGR& manager))
{
    g_frame_mgr_hook = hook;
}

ZUI_FRAME_MGR::ZUI_FRAME_MGR()
{
    for (const KNOWN_CLASS& known : k_known_classes)
        add_document_class(*known.clsid, known.module,
                           QString::fromLatin1(known.extensions).split(' ', Qt::SkipEmptyParts));
    if (g_frame_mgr_hook)
        g_frame_mgr_hook(*this);
}

ZUI_FRAME_MGR::~ZUI_FRAME_MGR()
{
    for (const QPointer<ZUI_FRAME_WND>& frame : m_frames)
        delete frame.data();
}

void ZUI_FRAME_MGR::add_document_class(const VFC_CLSID& clsid, const std::string& module,
                                       const QStringList& extensions)
{
    for (DOCUMENT_CLASS& known : m_classes)
        if (known.clsid == clsid)
        {
            known = {clsid, module, extensions};
            return;
        }
    m_classes.push_back({clsid, module, extensions});
}

bool ZUI_FRAME_MGR::has_document_class(const VFC_CLSID& clsid) const
{
    return find_class(clsid) != nullptr;
}

bool ZUI_FRAME_MGR::get_clsid_for_extension(const QString& extension, VFC_CLSID* clsid) const
{
    for (const DOCUMENT_CLASS& known : m_classes)
        if (known.extensions.contains(extension, Qt::CaseInsensitive))
        {
            if (clsid)
                *clsid = known.clsid;
            return true;
        }
    return false;
}

const ZUI_FRAME_MGR::DOCUMENT_CLASS* ZUI_FRAME_MGR::find_class(const VFC_CLSID& clsid) const
{
    for (const DOCUMENT_CLASS& known : m_classes)
        if (known.clsid == clsid)
            return &known;
    return nullptr;
}

ZUI_FRAME_FACTORY ZUI_FRAME_MGR::find_factory(const DOCUMENT_CLASS& document_class)
{
    auto found = m_factories.find(document_class.module);
    if (found != m_factories.end())
        return found->second;
    std::string file = document_class.module + ".dll";
    THR_DRL_HANDLE module = thr_drl_load(file.c_str());
    if (!module)
    {
        zui_post(MSG_ZUI::E::MODULE_NOT_LOADED(document_class.module, thr_drl_get_error()));
        return nullptr;
    }
    std::string name = document_class.module + "_create_frame_wnd";
    auto factory = reinterpret_cast<ZUI_FRAME_FACTORY>(thr_drl_find_function(module, name.c_str()));
    if (!factory)
    {
        zui_post(MSG_ZUI::E::NO_FACTORY(document_class.module, name));
        return nullptr;
    }
    m_factories[document_class.module] = factory;
    return factory;
}

bool ZUI_FRAME_MGR::open_document(ZUI_FRAME_WND* frame, const QString& document)
{
    bool opened = false;
    if (const KNOWN_CLASS* known = without_documents(frame->get_clsid()))
        zui_post(MSG_ZUI::E::DOCUMENT_NOT_OPENED(document.toStdString(),
                                                 std::string("the ") + known->window + " window opens no document"));
    else
    {
        const ZUI_FINAL_MESSAGE window_word;
        zui_run_guarded([&] { opened = frame->open_file(document); });
        if (!opened)
            zui_post(MSG_ZUI::E::DOCUMENT_NOT_OPENED(document.toStdString(), why_not_opened(document, window_word)));
    }
    m_last_document_refused = !opened;
    return opened;
}

ZUI_FRAME_WND* ZUI_FRAME_MGR::create_new(const VFC_CLSID& clsid, bool as_main, bool show, const QString& document)
{
    m_last_document_refused = false;
    const DOCUMENT_CLASS* document_class = find_class(clsid);
    if (!document_class)
    {
        zui_post(MSG_ZUI::E::UNKNOWN_CLASS(clsid_text(clsid).toStdString()));
        return nullptr;
    }
    ZUI_FRAME_FACTORY factory = find_factory(*document_class);
    if (!factory)
        return nullptr;
    ZUI_APP* app = zui_get_app();
    ZUI_FRAME_INFO info{clsid, document, as_main || !app || !app->get_main_window()};
    ZUI_FW_STATE_ENUM state = document.isEmpty() ? ZUI_FW_STATE_NEW : ZUI_FW_STATE_OPEN;
    ZUI_FRAME_WND* frame = nullptr;
    if (!zui_run_guarded([&] { frame = factory(state, &info); }))
        frame = nullptr;
    if (!frame)
    {
        zui_post(MSG_ZUI::E::NO_WINDOW(document_class->module));
        return nullptr;
    }
    if (info.m_main)
        frame->show_help_menu();
    // What the window left without a behaviour must not look alive.
    frame->disable_unserved_standard_items();
    if (without_documents(clsid))
        disable_document_items(frame);
    m_frames.append(frame);
    if (app && info.m_main)
        app->set_main_window(frame);
    else if (app && app->get_main_window() && frame->parentWidget() == nullptr)
        frame->setParent(app->get_main_window(), frame->windowFlags() | Qt::Window);
    if (!document.isEmpty() && !open_document(frame, document) && !info.m_main)
    {
        // An extra window for a document it could not open would only
        // stand in the way; the main window stays, untitled.
        delete frame;
        return nullptr;
    }
    if (show)
        frame->show();
    return frame;
}

QList<ZUI_FRAME_WND*> ZUI_FRAME_MGR::get_opened_frame_wnd_list(const VFC_CLSID& clsid) const
{
    QList<ZUI_FRAME_WND*> frames;
    for (const QPointer<ZUI_FRAME_WND>& frame : m_frames)
        if (frame && frame->get_clsid() == clsid)
            frames.append(frame.data());
    return frames;
}

QList<ZUI_FRAME_WND*> ZUI_FRAME_MGR::get_opened_frame_wnd_list() const
{
    QList<ZUI_FRAME_WND*> frames;
    for (const QPointer<ZUI_FRAME_WND>& frame : m_frames)
        if (frame)
            frames.append(frame.data());
    return frames;
}

/*
 * Keeps a process-wide Qt flag set while the application object lives, and tells callers whether
 * they are on its thread. A caller makes the argument copies first and constructs the application
 * from them; they go into a mutex-guarded list from which nothing is removed, so the pointers stay
 * valid.
 */
#include "widgets.h"

#include <genutil.h>

#include <QThread>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Argument copies live until the process ends: Qt keeps argv for the whole
// life of the application and may reorder the pointers.
struct ARGV_COPY
{
    std::vector<std::unique_ptr<char[]>> texts;
    std::unique_ptr<char*[]> pointers;
};

std::vector<std::unique_ptr<ARGV_COPY>>& argv_copies()
{
    static std::vector<std::unique_ptr<ARGV_COPY>> copies;
    return copies;
}

std::mutex& argv_copies_mutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

VFCQ_APP::VFCQ_APP(int& argc, char** argv) : QApplication(argc, argv)
{
    gen_set_is_qt(true);
}

VFCQ_APP::~VFCQ_APP()
{
    gen_set_is_qt(false);
}

char** VFCQ_APP::copy_argv_for_qt(int argc, char** argv)
{
    auto copy = std::make_unique<ARGV_COPY>();
    int count = argv && argc > 0 ? argc : 0;
    // One slot more than the arguments, for the null that ends argv; a null argv or a count below
    // 1 gives just that null.
    copy->pointers = std::make_unique<char*[]>(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i)
    {
        const char* text = argv[i] ? argv[i] : "";
        size_t size = std::strlen(text) + 1;
        copy->texts.push_back(std::make_unique<char[]>(size));
        std::memcpy(copy->texts.back().get(), text, size);
        copy->pointers[i] = copy->texts.back().get();
    }
    copy->pointers[count] = nullptr;
    char** result = copy->pointers.get();
    std::lock_guard<std::mutex> lock(argv_copies_mutex());
    argv_copies().push_back(std::move(copy));
    return result;
}

VFCQ_APP* vfcq_get_app()
{
    return dynamic_cast<VFCQ_APP*>(QCoreApplication::instance());
}

bool vfcq_is_gui_thread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application, every thread counts as the GUI thread, so work meant for it runs
    // directly in the caller.
    return !app || QThread::currentThread() == app->thread();
}

#include "genutil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex g_folder_lock;
std::string g_network_folder;

std::string network_folder()
{
    std::lock_guard<std::mutex> guard(g_folder_lock);
    return g_network_folder.empty() ? std::string("/sys/class/net") : g_network_folder;
}

// "02:fc:00:00:00:01" gives "02FC00000001"; all zeros or no digits give "".
std::string adapter_address(const fs::path& adapter)
{
    std::ifstream in(adapter / "address");
    std::string line, digits;
    std::getline(in, line);
    for (char c : line)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += char(std::toupper(static_cast<unsigned char>(c)));
    bool all_zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    return all_zero ? std::string() : digits;
}

}  // namespace

std::string gen_get_host_id(int kind)
{
    if (kind != GEN_HOST_ID_NETWORK_ADAPTER)
        return std::string();
    std::error_code error;
    std::vector<fs::path> adapters;
    for (const fs::directory_entry& entry : fs::directory_iterator(network_folder(), error))
        if (entry.path().filename() != "lo")
            adapters.push_back(entry.path());
    std::sort(adapters.begin(), adapters.end());
    std::string any;
    for (const fs::path& adapter : adapters)
    {
        std::string address = adapter_address(adapter);
        if (address.empty())
            continue;
        if (fs::exists(adapter / "device", error))
            return address;
        if (any.empty())
            any = address;
    }
    return any;
}

void gen_test_set_network_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(g_folder_lock);
    g_network_folder = folder;
}

// The cross-checker tests' remote hosts on this machine: the ssh, mount and
// image-converter stand-ins of test/pof_hosts first on the children's PATH
// (then Debian's /usr/bin, for python, perl and gzip), the image share
// mounted as S: over the second site's share, the tests' control-block
// emulator as every die's build, and a known-hosts file that lists the
// image and emulator hosts (or none, with trusted false).
#pragma once

#include "pgmdq_pof_checker.h"
#include "settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class PGMDQ_POF_HOSTS
{
public:
    // root: the test's temporary tree, whose "second" folder is the second
    // site's share; test_dir the test tree below it.
    PGMDQ_POF_HOSTS(CFG_TEST_OVERRIDE& settings, const std::filesystem::path& root, bool trusted = true)
        : m_settings(settings), m_root(root)
    {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/test";
        const fs::path bin = root / "host_bin";
        fs::create_directories(bin);
        for (const char* tool : {"ssh", "mount"})
            fs::copy_file(source / "pof_hosts" / tool, bin / tool, fs::copy_options::overwrite_existing);
        const char* path = std::getenv("PATH");
        m_old_path = path != nullptr ? path : "";
        setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

        std::ofstream known(root / "known_hosts");
        if (trusted)
            known << "pof-image-host ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIImage\n"
                  << "cb-emulator-host ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIEmulator\n";
        settings.set("PGMDQ_POF_KNOWN_HOSTS", (root / "known_hosts").string());
        fs::create_directories(root / "share_mount");
        fs::create_directories(root / "second");
        fs::create_directory_symlink(root / "second", root / "share_mount/data");
        setenv("POF_STANDIN_SHARE_NAME", "//second-site-share/share", 1);
        setenv("POF_STANDIN_SHARE_ROOT", (root / "share_mount").c_str(), 1);
        setenv("POF_STANDIN_HOME", (root / "hosts").c_str(), 1);
        setenv("POF_STANDIN_LOG", log().c_str(), 1);

        const fs::path converters = root / "second/regression/converters";
        fs::create_directories(converters);
        for (const char* family : {"halcorv", "ombrelv", "dravelv", "brannock"})
            fs::copy_file(source / "pof_hosts/img_converter", converters / (std::string(family) + "_img_converter.exe"),
                          fs::copy_options::overwrite_existing);
        std::ofstream dies(root / "dies.txt");
        for (const auto& [family, die] : {std::pair{"halcorv", "HV1SGXA"}, std::pair{"ombrelv", "OV1GXA"},
                                          std::pair{"dravelv", "DV1GXA"}, std::pair{"brannock", "BR1PA"}})
        {
            const fs::path build = root / "tools" / die;
            fs::create_directories(build);
            fs::copy_file(source / "cb_emulator/cb_emulator", build / "cb_emulator",
                          fs::copy_options::overwrite_existing);
            dies << family << " " << die << " " << (build / "cb_emulator").string() << " 1\n";
        }
        dies.close();
        settings.set("PGMDQ_POF_DIE_FILE", (root / "dies.txt").string());
        pgmdq_pof_test_reload_die_list();
    }
    ~PGMDQ_POF_HOSTS()
    {
        setenv("PATH", m_old_path.c_str(), 1);
        for (const char* name : {"POF_STANDIN_SHARE_NAME", "POF_STANDIN_SHARE_ROOT", "POF_STANDIN_HOME",
                                 "POF_STANDIN_LOG"})
            unsetenv(name);
        m_settings.remove("PGMDQ_POF_DIE_FILE");
        pgmdq_pof_test_reload_die_list();
    }
    // The calls of the stand-ins: ssh's arguments and the lines its shells ran.
    std::string log() const { return (m_root / "hosts.log").string(); }

private:
    CFG_TEST_OVERRIDE& m_settings;
    std::filesystem::path m_root;
    std::string m_old_path;
};

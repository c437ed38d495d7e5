// Child process of the GUI settings tests: prints the values it is asked
// for, each read with a preset of the named type, or stores texts.
//   guisettings_probe <sub-key> <name>:<bool|int|uint|text> ...
// prints "<type>:<name>=<value>" or "<name> missing", one line each;
//   guisettings_probe --set <sub-key> <name>=<text> ...
// stores each and exits 1 when a write failed.
#include <guisettings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--set") == 0)
    {
        CFGQ_REGISTRY_KEY key(std::atoi(argv[2]));
        int status = 0;
        for (int i = 3; i < argc; ++i)
        {
            std::string entry = argv[i];
            size_t equals = entry.find('=');
            if (!key.set_value(entry.substr(0, equals).c_str(),
                               QVariant(QString::fromStdString(entry.substr(equals + 1)))))
                status = 1;
        }
        return status;
    }
    if (argc < 2)
        return 2;
    CFGQ_REGISTRY_KEY key(std::atoi(argv[1]));
    for (int i = 2; i < argc; ++i)
    {
        std::string entry = argv[i];
        size_t colon = entry.rfind(':');
        std::string name = entry.substr(0, colon);
        std::string type = colon == std::string::npos ? "text" : entry.substr(colon + 1);
        QVariant value = type == "bool" ? QVariant(false)
                         : type == "int" ? QVariant(0)
                         : type == "uint" ? QVariant(0u)
                                          : QVariant(QString());
        if (!key.get_value(name.c_str(), &value))
            std::printf("%s missing\n", name.c_str());
        else
            std::printf("%s=%s%s\n", name.c_str(), value.typeName() ? value.typeName() : "invalid",
                        (":" + value.toString().toStdString()).c_str());
    }
    return 0;
}

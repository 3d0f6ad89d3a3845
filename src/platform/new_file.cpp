// What a new file is on every system: its temporary name.
#include "platform/new_file.h"

#include <random>

NewFile::NewFile(std::string path, NewFileKind kind) : path_(std::move(path)), kind_(kind) {}

std::string NewFile::temporaryName(const std::string& path) {
    static std::random_device source;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = path + ".tmp.";
    for (int i = 0; i < 12; ++i) name += kDigits[source() % (sizeof kDigits - 1)];
    return name;
}

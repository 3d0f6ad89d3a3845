// The shell's numbered error texts (codes 1..168) and the error line format.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "errors/cli_error.h"

struct Message {
    int code;
    std::string text;
};

class MessageCatalog {
public:
    // The single table, built on first use and kept until the process ends.
    static MessageCatalog& instance();
    virtual ~MessageCatalog() = default;

    // "Error: (CLI:002) Syntax Error." for a known code, "Error: (CLI:???)"
    // for any other.
    std::string errorLine(int code) const;
    std::string errorLine(CliError code) const;

    // Every error line in ascending code order, one per line.
    void printAll(std::ostream& out) const;

private:
    MessageCatalog();
    std::map<int, Message> messages_;
};

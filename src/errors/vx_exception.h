// The one exception of everything above the management library. It carries
// the finished text the user sees: a shell error line built from a code, or
// a ready text such as the library's composed message.
#pragma once

#include <string>

#include "errors/cli_error.h"

class VX_Exception {
public:
    explicit VX_Exception(CliError code);
    explicit VX_Exception(const char* text);
    explicit VX_Exception(const std::string& text) : VX_Exception(text.c_str()) {}
    virtual ~VX_Exception() = default;

    VX_Exception(const VX_Exception&) = default;
    VX_Exception& operator=(const VX_Exception&) = default;

    const std::string& text() const { return text_; }
    // The text followed by one line end: what every catcher prints.
    std::string messageLine() const { return text_ + "\n"; }

private:
    std::string text_;
};

// Throws the error line of a shell error code.
[[noreturn]] void throwCode(CliError code);

// The management library's composed message of its last failure.
std::string libraryErrorText();

// Whether the management library's last failure was a unit that is not
// there: deleted, for instance, by another process since it was listed.
bool libraryUnitGone();

// Throws the management library's last error, as its composed message; a
// unit that is not there is the shell's own "no such unit" error.
[[noreturn]] void throwLibraryError();

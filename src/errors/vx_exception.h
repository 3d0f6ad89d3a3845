// The one exception of everything above the management library. It carries
// the finished text the user sees: a shell error line built from a code, or
// a ready text such as the library's composed message.
#pragma once

#include <string>
#include <utility>

#include "errors/cli_error.h"

// Where an error came from, for the machine-readable output: the layer that
// refused ("cli", "library", "firmware" or "os"), its number there (-1 for
// an error without one) and a short stable name such as "CLI:003" (empty
// when there is none).
struct ErrorOrigin {
    std::string source = "cli";
    long long code = -1;
    std::string id;
};

class VX_Exception {
public:
    explicit VX_Exception(CliError code);
    explicit VX_Exception(const char* text);
    explicit VX_Exception(const std::string& text) : VX_Exception(text.c_str()) {}
    virtual ~VX_Exception() = default;

    VX_Exception(const VX_Exception&) = default;
    VX_Exception& operator=(const VX_Exception&) = default;

    // An error with a ready text and the origin it names.
    VX_Exception(const std::string& text, ErrorOrigin origin) : VX_Exception(text) { origin_ = std::move(origin); }

    const std::string& text() const { return text_; }
    const ErrorOrigin& origin() const { return origin_; }
    // The text followed by one line end: what every catcher prints.
    std::string messageLine() const { return text_ + "\n"; }

private:
    std::string text_;
    ErrorOrigin origin_;
};

// Throws the error line of a shell error code.
[[noreturn]] void throwCode(CliError code);

// The management library's composed message of its last failure.
std::string libraryErrorText();

// Whether the management library's last failure was a unit that is not
// there: deleted, for instance, by another process since it was listed.
bool libraryUnitGone();

// The origin of the management library's last failure: the innermost
// layer that failed (firmware, then the driver and the system, then the
// library itself) and its code there.
ErrorOrigin libraryErrorOrigin();

// Throws the management library's last error, as its composed message; a
// unit that is not there is the shell's own "no such unit" error.
[[noreturn]] void throwLibraryError();

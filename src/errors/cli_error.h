// The shell's error codes by name, built from the rows of cli_errors.inc.
#pragma once

enum class CliError : int {
#define CLI_ERROR(code, name, text) name = code,
#include "errors/cli_errors.inc"
#undef CLI_ERROR
};

// The number shown in the error line, "CLI:039".
constexpr int number(CliError code) {
    return static_cast<int>(code);
}

// The drive coercion factor: how many gigabytes of each drive's capacity
// the controller rounds away.
#include <string>

#include "console/console.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/decimal_text.h"

namespace {

// Shows or changes the controller's drive coercion factor through the library's get and set calls
// on handle_. Each of the two commands takes no further words, and each flushes its leading text
// before the library call, which may throw.
constexpr unsigned long kLeastFactor = 1;
constexpr unsigned long kMostFactor = 50;

}  // namespace

void Controller::showCoercionFactor(std::istringstream& words) {
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    std::ostream& out = console().out();
    out << "/" << name_ << " Drive Coercion Factor = " << std::flush;
    uint32_t factor = 0;
    if (api_get_coercion_factor(handle_, &factor) != 0) throwLibraryError();
    out << factor << "\n";
}

void Controller::setCoercionFactor(std::istringstream& words, const std::string& value) {
    // Alto models are refused before the words or the value are looked at.
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadControllerCommand);
    // A value that is not a decimal number becomes 0, which the range check rejects: "7" sets 7,
    // while "abc", "0" and "51" all fail with BadCoercionFactor.
    uint32_t factor = decimalNumber(value).value_or(0);
    if (factor < kLeastFactor || factor > kMostFactor) throwCode(CliError::BadCoercionFactor);
    std::ostream& out = console().out();
    out << "Setting Drive Coercion Factor on /" << name_ << " to [" << std::flush;
    if (api_set_coercion_factor(handle_, factor) != 0) throwLibraryError();
    out << factor << "] ... Done.\n";
}

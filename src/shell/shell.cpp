// Creating the Shell: settings, command log, help and the host name.
#include "shell/shell.h"

#include <cstdlib>
#include <new>

#include "errors/vx_exception.h"
#include "library/command_log.h"
#include "library/host.h"
#include "registry/controller_mgr.h"

namespace {

Shell* current = nullptr;  // the Shell that installed itself as the console

// True when the environment variable `name` holds `value`, in any case.
bool envEquals(const char* name, const char* value) {
    const char* set = std::getenv(name);
    if (set == nullptr) return false;
    std::string folded = set;
    foldWord(folded);
    return folded == value;
}

// The host's name as object paths use it: the fully qualified name, or
// "localhost" when there is none or its first label holds a blank or tab.
std::string learnHostName(std::ostream& err) {
    std::string name;
    if (!api_get_host_name(true, name)) {
        err << "could not get hostname\n";
        return "localhost";
    }
    if (name.size() > 254) name.resize(254);
    if (name.empty()) return "localhost";
    std::string first = name.substr(0, name.find('.'));
    if (first.find_first_of(" \t") != std::string::npos) return "localhost";
    return name;
}

}  // namespace

Shell::Shell(std::istream& in, std::ostream& out, std::ostream& err) : Console(in, out), err_(err) {
    outputStyleNew_ = !envEquals("VX_CLI_STYLE", "old");
    inputStyleNew_ = !envEquals("VX_CLI_INPUT_STYLE", "old");
    logEnabled_ = !envEquals("VX_CLI_LOG", "off");
    logPath_ = api_get_common_data_folder("Qelt");
    if (logPath_.empty() || logPath_.back() != api_path_separator()) logPath_ += api_path_separator();
    logPath_ += "vx_mgmt.log";
    try {
        ownedHelp_ = std::make_unique<Help>();
        // The command log lives until the process ends.
        CommandLog::install(std::make_unique<CommandLog>("CLI", logPath_, logEnabled_));
    } catch (const std::bad_alloc&) {
        throwCode(CliError::ObjectNotCreated);
    }
    hostName_ = learnHostName(err_);
    focusPath_ = "//" + hostName(false);
    setHelp(ownedHelp_.get());
    current = this;
    setConsole(this);
}

Shell::~Shell() {
    if (current == this) {
        current = nullptr;
        setConsole(nullptr);
    }
}

std::string Shell::osVersionText() const {
    return api_get_os_description(1);
}

std::string Shell::hostName(bool longName) const {
    return longName ? hostName_ : hostName_.substr(0, hostName_.find('.'));
}

std::unique_ptr<ControllerMgr> Shell::buildRegistry() const {
    try {
        return std::make_unique<ControllerMgr>();
    } catch (const std::bad_alloc&) {
        throwCode(CliError::ObjectNotCreated);
    }
}

// The focus: the current object, which commands without a path address.
#include "errors/vx_exception.h"
#include "registry/controller_mgr.h"
#include "shell/shell.h"

namespace {

// "//host" of an absolute path: everything before the first "/" after "//".
std::string hostRoot(const std::string& path) {
    return path.substr(0, path.find('/', 2));
}

}  // namespace

void Shell::setFocus(std::istringstream& words) {
    if (!inputStyleNew()) throwCode(CliError::NewInputStyleOnly);
    std::string target, extra;
    if (!(words >> target) || (words >> extra)) throwCode(CliError::BadShellUri);
    std::unique_ptr<ControllerMgr> registry = buildRegistry();
    auto validated = [&](const std::string& candidate) {
        resolvePath(*this, *registry, candidate);
        return candidate;
    };

    std::string root = hostRoot(focusPath_);
    if (target.rfind("//", 0) == 0) {
        if (target.size() < 3) throwCode(CliError::BadShellCommandValue);
        // The host must be written exactly as this host's short or long name.
        std::string host = target.substr(2, target.find('/', 2) - 2);
        if (host != hostName(false) && host != hostName(true)) throwCode(CliError::NoRemoteServices);
        focusPath_ = validated(target);
    } else if (target == "..") {
        size_t last = focusPath_.rfind('/');
        if (last > 1) focusPath_.erase(last);
    } else if (target == "/") {
        focusPath_ = root;
    } else if (target.rfind("/c", 0) == 0 || target.rfind("/e", 0) == 0) {
        focusPath_ = validated(root + target);
    } else if (target[0] != '/') {
        focusPath_ = validated(focusPath_ + "/" + target);
    } else {
        throwCode(CliError::BadShellCommandValue);
    }
}

std::string Shell::makeRelative(const std::string& line) const {
    if (!inputStyleNew() || line.rfind("/", 0) == 0) return line;
    if (line.rfind("./", 0) == 0) return focusPath_ + line.substr(line.find('/'));
    return focusPath_ + " " + line;
}

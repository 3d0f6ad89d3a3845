// The verbs of firmware updates: writing a synthetic image for a
// controller (sound, or damaged on request), and resetting a controller,
// which starts the firmware a download left pending.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/new_file.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_firmware.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/tool/verbs.h"

namespace {

// The event a controller queues when it starts again.
constexpr uint16_t kEventControllerReset = 0x0001;

// "/c1" names controller 1.
size_t parseControllerPath(const std::string& path) {
    size_t c = 0;
    char rest = 0;
    if (std::sscanf(path.c_str(), "/c%zu%c", &c, &rest) != 1)
        throw std::runtime_error("\"" + path + "\" is not a controller path such as /c0");
    return c;
}

const LabJson& controllerOf(const LabJson& state, const std::string& path) {
    size_t index = parseControllerPath(path);
    const LabJson& controllers = state.at("controllers");
    if (index >= controllers.size()) throw std::runtime_error("the lab has no controller " + path);
    return controllers[index];
}

// A word's decimal value from `least` to `most`; the message names the
// whole range, so that every refusal of the word says the same.
uint64_t numberWord(const std::string& word, const std::string& value, uint64_t most, uint64_t least = 0) {
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || *end || errno || n > most || n < least || value[0] == '-')
        throw std::runtime_error(word + " must be a number from " + std::to_string(least) + " to " +
                                 std::to_string(most));
    return n;
}

// The words after the file name: size=, level=, lowest=, version=, damage=.
lab::ImageOrder imageOrder(const VerbArgs& args) {
    lab::ImageOrder order;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& word = args[i];
        size_t eq = word.find('=');
        std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        if (eq == std::string::npos) {
            throw std::runtime_error("\"" + word + "\" is not one of size=, level=, lowest=, version=, damage=");
        } else if (key == "size") {
            // An image holds at least its header.
            order.length = static_cast<uint32_t>(numberWord(key, value, lab::kFlashSize, sizeof(FirmwareImageHeader)));
        } else if (key == "level") {
            order.level = static_cast<uint16_t>(numberWord(key, value, 0xFFFF));
        } else if (key == "lowest") {
            order.lowestLevel = static_cast<uint16_t>(numberWord(key, value, 0xFFFF));
        } else if (key == "version") {
            if (value.size() > sizeof(FirmwareImageHeader::version))
                throw std::runtime_error("version holds at most 16 characters");
            order.version = value;
        } else if (key == "damage") {
            bool known = false;
            for (size_t d = 0; d < std::size(lab::kImageDamages); ++d)
                if (value == lab::kImageDamages[d]) {
                    order.damage = static_cast<lab::ImageDamage>(d + 1);
                    known = true;
                }
            if (!known) throw std::runtime_error("damage must be one of size, magic, architecture");
        } else {
            throw std::runtime_error("\"" + word + "\" is not one of size=, level=, lowest=, version=, damage=");
        }
    }
    return order;
}

}  // namespace

int runImage(const VerbArgs& args) {
    lab::ImageOrder order = imageOrder(args);
    LabStore store(labStatePath());
    std::vector<uint8_t> image = lab::syntheticImage(controllerOf(store.state(), args[0]), order);
    const std::string& file = args[1];
    // A FIFO would block until a reader came, a device would swallow the
    // image: like the lab file, an image is only a regular file.
    std::error_code code;
    std::filesystem::file_status status = std::filesystem::status(file, code);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw std::runtime_error(file + ": cannot write: not a regular file");
    // Made new and put in place: never written through a link at the name.
    NewFile out(file);
    if (!out.open() || !out.write(image.data(), image.size()) || !out.place())
        throw std::runtime_error(file + ": cannot write: " + out.error());
    FirmwareImageHeader header{};
    std::memcpy(&header, image.data(), sizeof header);
    std::cout << "Image " << file << " written for " << args[0] << ": " << image.size() << " bytes, level "
              << header.level << ", lowest level " << header.lowestLevel << ", version "
              << std::string(header.version, strnlen(header.version, sizeof header.version)) << ".\n";
    return 0;
}

int runReset(const VerbArgs& args) {
    LabStore store(labStatePath());
    std::string running;
    store.modify([&](LabJson& state) {
        controllerOf(state, args[0]);  // checks the path first
        LabJson& controller = state["controllers"][parseControllerPath(args[0])];
        int64_t now = lab::now(state);
        lab::settleTasks(controller, now);
        auto pending = controller.find("firmware_pending");
        if (pending != controller.end()) {
            controller["firmware"] = *pending;
            controller.erase("firmware_pending");
        }
        running = lab::text(controller, "firmware", "");
        lab::queueEvent(controller, now, kEventControllerReset, "");
        return true;
    });
    std::cout << "Controller " << args[0] << " reset; running firmware " << running << ".\n";
    return 0;
}

// The lab's controller firmware: runs one firmware command packet against
// the lab's state and answers it the way the firmware does, including its
// error codes and texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/driver_interface.h"
#include "platform/sim/lab_firmware.h"
#include "platform/sim/lab_store.h"

class SimFirmware {
public:
    // `state` is the controller's state as read for this command. A command
    // that may change the configuration runs again on the state read under
    // the lab's lock, and its changes go to `store` while that lock is held.
    SimFirmware(LabStore& store, const LabJson& state, int controller, bool oldestSeries, int64_t now)
        : store_(store), state_(&state), controller_(controller), oldest_(oldestSeries), now_(now) {}

    // Runs the command in `packet` with its data area. False when the
    // firmware failed; the packet then carries the failure.
    bool execute(ByteView packet, ByteView data);

    // Answers the command in `packet` with the firmware error `code`
    // instead of running it (a fault rule of the lab took it), describing
    // the parameter or the opcode it was given. Always false.
    bool refuse(ByteView packet, ByteView data, uint16_t code);

    // The download this controller receives in this program; the download
    // command fails without one.
    void setDownload(lab::Download* download) { download_ = download; }

    // The firmware error codes of its refusals.
    enum : uint16_t {
        kInvalidField = 0x010D,
        kUnitNotPresent = 0x010A,
        kInvalidForPort = 0x010E,
        kNotDegraded = 0x0121,
        kReplaceRefused = 0x0123,
        kCapacityTooSmall = 0x0124,
        kNoSplit = 0x012A,
        kNoJoin = 0x012B,
        kMixedInterfaces = 0x012F,
        kInadequateSpace = 0x0253,
        kDriveInUse = 0x0255,
        kConfigurationNotWritten = 0x0256,
        kInvalidConfiguration = 0x025A,
        kJbodRefused = 0x025D,
        kTooManyUnits = 0x0261,
        kNotNormal = 0x0270,
        kInvalidMembers = 0x0271,
    };

private:
    using Handler = bool (SimFirmware::*)(ByteView data);
    struct Command {
        uint8_t opcode;
        bool newer, oldest;  // the series that have it
        bool changes;        // may change the configuration: decided under the lock
        Handler run;
    };
    static const Command kCommands[];

    bool getParameter(ByteView data);
    bool setParameter(ByteView data);
    bool driverVersion(ByteView data);
    bool ataPassThrough(ByteView data);
    bool errorLog(ByteView data);
    // Configuration commands (sim_commands.cpp).
    bool commitOrBatteryTest(ByteView data);
    bool removeDrive(ByteView data);
    bool flushUnit(ByteView data);
    bool nextEvent(ByteView data);
    // Units (sim_unit_commands.cpp).
    bool createUnit(ByteView data);
    bool reconfigureUnit(ByteView data);
    bool migrateUnit(ByteView data);
    bool addMirror();
    bool splitMirror();
    bool deleteUnit(ByteView data);
    // Background tasks and ports (sim_task_commands.cpp).
    bool verify(ByteView data);
    bool rebuild(ByteView data);
    bool taskControl(ByteView data);
    bool mediaScan(ByteView data);
    bool scanPorts(ByteView data);
    bool importUnits(ByteView data);
    bool rescanDriver(ByteView data);
    // Enclosure services (sim_enclosure_commands.cpp).
    bool scsiPassThrough(ByteView data);
    bool scsiWrite(ByteView data);
    const LabJson* addressedEnclosure(int& index);
    // Firmware images (sim_download.cpp).
    bool download(ByteView data);
    bool takeImage(ByteView data);

    // Runs a command that may change the configuration on the state read
    // under the lab's lock, so that every check it makes (a free unit
    // number, a member's owner) sees what other processes wrote before it:
    // brings the controller's background tasks to the present, runs the
    // command, queues the events of units that became degraded or
    // inoperable by its change and writes the state when it changed.
    bool runLocked(Handler run, ByteView data);
    // Applies `change` to the controller's state of a running runLocked.
    bool change(const std::function<bool(LabJson&)>& change);
    bool fail(uint16_t code, const std::string& description);
    bool failUnit(uint16_t code, int unit);
    bool failPort(uint16_t code, int port);
    const LabJson& controller() const { return *state_; }
    // The command block (packet byte 128 on; the start of the oldest series'
    // packet) as a CommandBlock or a pass-through's own layout of it, and
    // the block the firmware answers with.
    template <typename Block>
    Block blockAs() {
        Block b{};
        packet_.copyOut(blockAt(), &b, sizeof b);
        return b;
    }
    CommandBlock command() { return blockAs<CommandBlock>(); }
    template <typename Block>
    void putBlock(const Block& b) {
        packet_.copyIn(blockAt(), &b, sizeof b);
    }
    size_t blockAt() const { return oldest_ ? 0 : kCommandBlockOffset; }
    // The port bit map of the scan and import commands.
    std::vector<int> portMap();

    LabStore& store_;
    const LabJson* state_;
    LabJson* locked_ = nullptr;  // the controller under the lock, in runLocked
    bool changed_ = false;       // a change() of runLocked changed the state
    int controller_;
    bool oldest_;
    int64_t now_;  // the lab's clock at this command
    ByteView packet_{nullptr, 0};
    lab::Download* download_ = nullptr;
};

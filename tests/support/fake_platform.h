// A platform for tests: host services it is told, and the device side of
// the real platform (the lab) unless a test replaces it.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// Stands in for the host in tests: its answers about administrator rights, host name, data folder,
// OS and path separator come from the public fields below or from fixed values, while every call
// from isFile down is passed unchanged to hostPlatform().
class FakePlatform : public Platform {
public:
    // Defaults describe an administrator on a named host. A test flips hostKnown to false to make
    // hostName fail, or edits fqdn to change both name forms.
    bool admin = true;
    bool hostKnown = true;
    std::string fqdn = "Vm.Lab.Example";
    std::string folder = "/tmp";
    char separator = '/';

    bool isAdministrator() override { return admin; }
    bool hostName(bool fullyQualified, std::string& name) override {
        if (!hostKnown) return false;
        // The short form is fqdn up to its first dot, so "Vm.Lab.Example" gives "Vm". With no dot,
        // find returns npos and substr keeps the whole name. A failing call leaves `name`
        // untouched.
        name = fullyQualified ? fqdn : fqdn.substr(0, fqdn.find('.'));
        return true;
    }
    // Joins with a literal "/" whatever `separator` holds, so "logs" gives "/tmp/logs".
    std::string commonDataFolder(const std::string& subfolder) override { return folder + "/" + subfolder; }
    std::string osDescription(int) override { return "Test OS "; }
    char pathSeparator() const override { return separator; }
    bool isFile(const std::string& path) override { return hostPlatform().isFile(path); }
    std::tm localTime(std::time_t when) override { return hostPlatform().localTime(when); }
    std::string systemErrorText(uint32_t code) override { return hostPlatform().systemErrorText(code); }

    uint32_t enumerateControllers(std::vector<ControllerDevice>& devices) override {
        return hostPlatform().enumerateControllers(devices);
    }
    uint32_t openDevice(const std::string& path, DeviceHandle& handle) override {
        return hostPlatform().openDevice(path, handle);
    }
    uint32_t deviceControl(DeviceHandle handle, uint32_t code, uint8_t* buffer, size_t size) override {
        return hostPlatform().deviceControl(handle, code, buffer, size);
    }
    uint32_t closeDevice(DeviceHandle handle) override { return hostPlatform().closeDevice(handle); }
    int setWriteCacheValue(int c, int t, uint32_t v) override { return hostPlatform().setWriteCacheValue(c, t, v); }
    int deleteWriteCacheValue(int c, int t) override { return hostPlatform().deleteWriteCacheValue(c, t); }
    int removeDiskNodes(int c, int t) override { return hostPlatform().removeDiskNodes(c, t); }
};

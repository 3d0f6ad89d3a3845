// The real Win32 functions behind the layer's seam (Windows builds only).
#include <windows.h>
// After windows.h:
#include <cfgmgr32.h>
#include <setupapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <cstring>

#include "platform/windows/win32_api.h"

// Each assert ties a portable constant of the layer's interface to the SDK's own value, so a
// mismatch stops the Windows build instead of sending a wrong control code or access mask.
static_assert(win::kIoctlScsiGetAddress == IOCTL_SCSI_GET_ADDRESS);
static_assert(win::kIoctlStorageGetDeviceNumber == IOCTL_STORAGE_GET_DEVICE_NUMBER);
static_assert(win::kIoctlVolumeGetDiskExtents == IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS);
static_assert(win::kFsctlLockVolume == FSCTL_LOCK_VOLUME);
static_assert(win::kFsctlUnlockVolume == FSCTL_UNLOCK_VOLUME);
static_assert(win::kFsctlDismountVolume == FSCTL_DISMOUNT_VOLUME);
static_assert(win::kKeyRead == KEY_READ);
// toGuid, fromInfo and enumDeviceInterfaces copy GUIDs as raw bytes, which holds only while both
// layouts have this same size.
static_assert(sizeof(GUID) == sizeof(win::Guid));

namespace win {

namespace {

// Room for the interface detail structure and the device path after it, passed whole as the buffer
// size to SetupDiGetDeviceInterfaceDetailA.
constexpr DWORD kDetailBufferSize = 208;
// Characters handed to SetupDiGetDeviceInstanceIdA; the buffer gets one more, zeroed, byte.
constexpr DWORD kInstanceIdLength = 200;
constexpr DWORD kCreateDirectoryOrdinal = 165;

// A byte copy from data1 through data4; it relies on Guid having the same field order and packing
// as GUID.
GUID toGuid(const Guid& g) {
    GUID out;
    std::memcpy(&out, &g, sizeof out);
    return out;
}

// Setup API calls check cbSize, so it is set here on every rebuild. Reserved is carried through
// DeviceInfo so the set can match the device it handed out earlier.
SP_DEVINFO_DATA toInfo(const DeviceInfo& d) {
    SP_DEVINFO_DATA out{};
    out.cbSize = sizeof out;
    out.ClassGuid = toGuid(d.classGuid);
    out.DevInst = d.devInst;
    out.Reserved = static_cast<ULONG_PTR>(d.reserved);
    return out;
}

// The reverse of toInfo. Reserved is kept so the DeviceInfo can be passed back to later calls on
// the same set.
DeviceInfo fromInfo(const SP_DEVINFO_DATA& d) {
    DeviceInfo out;
    std::memcpy(&out.classGuid, &d.ClassGuid, sizeof out.classGuid);
    out.devInst = d.DevInst;
    out.reserved = d.Reserved;
    return out;
}

// Handle is an intptr_t, so the pointer-sized Windows handles round-trip through it unchanged;
// these three helpers only cast back.
HDEVINFO set(Handle h) {
    return reinterpret_cast<HDEVINFO>(h);
}

HANDLE handle(Handle h) {
    return reinterpret_cast<HANDLE>(h);
}

HKEY key(Handle h) {
    return reinterpret_cast<HKEY>(h);
}

// Looks up an export by name at run time so callers can test for functions that older kernel32
// versions lack. It yields nullptr when the module or the export is absent.
template <typename Function>
Function kernel32Function(const char* name) {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name))) : nullptr;
}

class RealWin32 : public Win32Api {
public:
    // A failed set becomes kInvalidHandle, the value DeviceSet::valid tests.
    Handle getClassDevs(const Guid& interfaceClass) override {
        GUID g = toGuid(interfaceClass);
        HDEVINFO s = SetupDiGetClassDevsA(&g, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
        return s == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<Handle>(s);
    }
    // False both at the end of the list and on error; callers count index up from 0 and stop at
    // the first false.
    bool enumDeviceInterfaces(Handle s, const Guid& interfaceClass, uint32_t index, InterfaceData& data) override {
        GUID g = toGuid(interfaceClass);
        SP_DEVICE_INTERFACE_DATA d{};
        d.cbSize = sizeof d;
        if (!SetupDiEnumDeviceInterfaces(set(s), nullptr, &g, index, &d)) return false;
        std::memcpy(&data.interfaceClass, &d.InterfaceClassGuid, sizeof data.interfaceClass);
        data.flags = d.Flags;
        data.reserved = d.Reserved;
        return true;
    }
    // The interface data is rebuilt from its portable copy, Reserved included, so the set
    // recognises the interface it enumerated.
    bool getDeviceInterfaceDetail(Handle s, const InterfaceData& data, std::string& path,
                                  DeviceInfo& device) override {
        SP_DEVICE_INTERFACE_DATA d{};
        d.cbSize = sizeof d;
        d.InterfaceClassGuid = toGuid(data.interfaceClass);
        d.Flags = data.flags;
        d.Reserved = static_cast<ULONG_PTR>(data.reserved);
        // The buffer is aligned for the detail structure it is cast to below.
        alignas(8) char buffer[kDetailBufferSize] = {};
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer);
        // cbSize is the size of the fixed structure, not of the buffer; the buffer size goes in
        // the separate size argument.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof info;
        if (!SetupDiGetDeviceInterfaceDetailA(set(s), &d, detail, sizeof buffer, nullptr, &info)) return false;
        // DevicePath follows the DWORD cbSize, so at most 208 - 4 = 204 characters are read even
        // if no terminator is found.
        path.assign(detail->DevicePath, strnlen(detail->DevicePath, sizeof buffer - sizeof(DWORD)));
        device = fromInfo(info);
        return true;
    }
    bool getDeviceInstanceId(Handle s, const DeviceInfo& device, std::string& id) override {
        SP_DEVINFO_DATA info = toInfo(device);
        char buffer[kInstanceIdLength + 1] = {};
        // The length passed leaves the last zeroed byte untouched, so buffer is always terminated
        // when copied into id.
        if (!SetupDiGetDeviceInstanceIdA(set(s), &info, buffer, kInstanceIdLength, nullptr)) return false;
        id = buffer;
        return true;
    }
    bool getUiNumber(Handle s, const DeviceInfo& device, uint32_t& number) override {
        SP_DEVINFO_DATA info = toInfo(device);
        DWORD value = 0;
        // Fails, for example, when the device has no UI number; appendControllers then stores
        // 0xFFFFFFFF.
        if (!SetupDiGetDeviceRegistryPropertyA(set(s), &info, SPDRP_UI_NUMBER, nullptr,
                                               reinterpret_cast<BYTE*>(&value), sizeof value, nullptr))
            return false;
        number = value;
        return true;
    }
    bool enumDeviceInfo(Handle s, uint32_t index, DeviceInfo& device) override {
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof info;
        if (!SetupDiEnumDeviceInfo(set(s), index, &info)) return false;
        device = fromInfo(info);
        return true;
    }
    // Must come before callRemoveInstaller for the same set and device: the installer reads these
    // parameters to remove the device globally across profiles.
    bool setRemoveInstallParams(Handle s, const DeviceInfo& device) override {
        SP_DEVINFO_DATA info = toInfo(device);
        SP_REMOVEDEVICE_PARAMS params{};
        params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
        params.ClassInstallHeader.InstallFunction = DIF_REMOVE;
        params.Scope = DI_REMOVEDEVICE_GLOBAL;
        params.HwProfile = 0;
        return SetupDiSetClassInstallParamsA(set(s), &info, &params.ClassInstallHeader, sizeof params);
    }
    bool callRemoveInstaller(Handle s, const DeviceInfo& device) override {
        SP_DEVINFO_DATA info = toInfo(device);
        return SetupDiCallClassInstaller(DIF_REMOVE, set(s), &info);
    }
    // Read after callRemoveInstaller, where removeDisk checks the restart and reboot flags.
    bool getInstallFlags(Handle s, const DeviceInfo& device, uint32_t& flags) override {
        SP_DEVINFO_DATA info = toInfo(device);
        SP_DEVINSTALL_PARAMS_A params{};
        params.cbSize = sizeof params;
        if (!SetupDiGetDeviceInstallParamsA(set(s), &info, &params)) return false;
        flags = params.Flags;
        return true;
    }
    void destroyDeviceInfoList(Handle s) override { SetupDiDestroyDeviceInfoList(set(s)); }
    bool getParent(DevInst child, DevInst& parent) override {
        DEVINST p = 0;
        if (CM_Get_Parent(&p, child, 0) != CR_SUCCESS) return false;
        parent = p;
        return true;
    }

    // OPEN_EXISTING means a missing path fails here rather than creating a file.
    Handle createFile(const std::string& path, uint32_t access, uint32_t share) override {
        HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
        return h == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<Handle>(h);
    }
    // The byte count is passed back even when the call fails. The const_cast is needed only
    // because DeviceIoControl takes a non-const input pointer.
    bool deviceIoControl(Handle device, uint32_t code, const void* in, uint32_t inSize, void* out,
                         uint32_t outSize, uint32_t& returned) override {
        DWORD n = 0;
        BOOL ok = DeviceIoControl(handle(device), code, const_cast<void*>(in), inSize, out, outSize, &n, nullptr);
        returned = n;
        return ok;
    }
    bool closeHandle(Handle h) override { return CloseHandle(handle(h)); }
    uint32_t getLastError() override { return GetLastError(); }

    // key receives whatever RegOpenKeyExA left, nullptr on failure; callers must check the
    // returned code before using it.
    long regOpenKey(const std::string& subkey, uint32_t access, Handle& k) override {
        HKEY opened = nullptr;
        LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, access, &opened);
        k = reinterpret_cast<Handle>(opened);
        return result;
    }
    long regCreateKey(Handle parent, Handle& k) override {
        HKEY created = nullptr;
        LONG result = RegCreateKeyExA(key(parent), "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                      &created, nullptr);
        k = reinterpret_cast<Handle>(created);
        return result;
    }
    long regSetDword(Handle k, const std::string& name, uint32_t value) override {
        DWORD v = value;
        return RegSetValueExA(key(k), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
    long regDeleteValue(Handle k, const std::string& name) override { return RegDeleteValueA(key(k), name.c_str()); }
    void regCloseKey(Handle k) override { RegCloseKey(key(k)); }

    // CSIDL_FLAG_CREATE makes the shell create the folder if it does not exist yet.
    bool commonAppDataFolder(std::string& path) override {
        char buffer[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                    buffer)))
            return false;
        path = buffer;
        return true;
    }
    // A result of MAX_PATH or more is the size the path would need, not a copy, so both that and 0
    // give an empty string.
    std::string windowsDirectory() override {
        char buffer[MAX_PATH] = {};
        UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
        return n > 0 && n < MAX_PATH ? std::string(buffer) : std::string();
    }
    // Copying at most MAX_PATH - 1 characters into the zeroed buffer keeps it terminated; longer
    // paths are cut at that length.
    std::string pathStripToRoot(const std::string& path) override {
        char buffer[MAX_PATH] = {};
        strncpy(buffer, path.c_str(), MAX_PATH - 1);
        PathStripToRootA(buffer);
        return buffer;
    }
    // Same bounded copy as pathStripToRoot; PathAppendA then joins more to it with a single
    // backslash.
    std::string pathAppend(const std::string& path, const std::string& more) override {
        char buffer[MAX_PATH] = {};
        strncpy(buffer, path.c_str(), MAX_PATH - 1);
        PathAppendA(buffer, more.c_str());
        return buffer;
    }
    // The first conversion only measures the wide length, terminator included; the second fills a
    // string of exactly that size. Conversion failure returns the Win32 error from the first pass.
    int createDirectory(const std::string& path) override {
        int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
        if (n <= 0) return static_cast<int>(GetLastError());
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
        using CreateDirectoryFunction = int(WINAPI*)(HWND, const wchar_t*);
        // shell32 is loaded only if the process has not loaded it already; the directory function
        // is then found by ordinal.
        HMODULE shell = GetModuleHandleA("shell32.dll");
        if (!shell) shell = LoadLibraryA("shell32.dll");
        auto create = shell ? reinterpret_cast<CreateDirectoryFunction>(reinterpret_cast<void*>(
                                  GetProcAddress(shell, MAKEINTRESOURCEA(kCreateDirectoryOrdinal))))
                            : nullptr;
        if (!create) return static_cast<int>(ERROR_PROC_NOT_FOUND);
        // The shell function's own result is returned as the Win32 error code the interface
        // promises.
        return create(nullptr, wide.c_str());
    }
    // size goes in as 255, one less than the buffer, and comes back as the characters written
    // without the terminator.
    bool computerName(bool fullyQualified, std::string& name) override {
        char buffer[256] = {};
        DWORD size = 255;
        if (!GetComputerNameExA(fullyQualified ? ComputerNameDnsFullyQualified : ComputerNameDnsHostname, buffer,
                                &size))
            return false;
        name.assign(buffer, size);
        return true;
    }
    bool versionEx(OsVersion& version) override {
        OSVERSIONINFOEXA info{};
        info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return false;
#pragma GCC diagnostic pop
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
        version.build = info.dwBuildNumber;
        version.platformId = info.dwPlatformId;
        version.servicePack = info.szCSDVersion;
        version.suiteMask = info.wSuiteMask;
        version.productType = info.wProductType;
        return true;
    }
    // GetNativeSystemInfo reports the machine's own architecture even to a 32-bit process on a
    // 64-bit system; GetSystemInfo is the fallback where it is missing.
    int processorArchitecture() override {
        SYSTEM_INFO info{};
        using NativeInfo = void(WINAPI*)(SYSTEM_INFO*);
        if (auto native = kernel32Function<NativeInfo>("GetNativeSystemInfo")) native(&info);
        else GetSystemInfo(&info);
        return info.wProcessorArchitecture;
    }
    // The service pack numbers are passed as 0, 0; only the major and minor version from versionEx
    // are used.
    bool productInfo(const OsVersion& version, uint32_t& productType) override {
        using ProductInfo = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
        auto get = kernel32Function<ProductInfo>("GetProductInfo");
        if (!get) return false;
        DWORD type = 0;
        if (!get(version.major, version.minor, 0, 0, &type)) return false;
        productType = type;
        return true;
    }
    int serverR2() override { return GetSystemMetrics(SM_SERVERR2); }
    bool isUserAnAdmin() override { return IsUserAnAdmin(); }
    // n is the count of characters written and 0 when the system has no text, which gives "". One
    // byte is held back from the buffer.
    std::string formatMessage(uint32_t code) override {
        char buffer[1024] = {};
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer - 1, nullptr);
        return std::string(buffer, n);
    }
};

}  // namespace

// A function-local static: one instance, built on first use with C++11 thread-safe initialisation,
// shared by every caller.
Win32Api& realWin32() {
    static RealWin32 api;
    return api;
}

}  // namespace win

// The Win32 functions the Windows platform layer calls, as one interface.
//
// The layer's logic (enumeration, disk removal, the data folder, the
// operating-system description) calls Windows only through `Win32Api`, in
// portable types, so that it compiles and runs anywhere: the real
// implementation (win32_api_real.cpp, Windows builds only) forwards each
// call to the function of the same name; tests hand the layer a recording
// fake. Each operation is one Win32 call, nothing more.
#pragma once

#include <cstdint>
#include <string>

namespace win {

// HANDLE, HKEY and HDEVINFO values.
using Handle = intptr_t;
inline constexpr Handle kInvalidHandle = -1;
// A configuration manager device node (DEVINST).
using DevInst = uint32_t;

struct Guid {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
};

// The device interface classes the layer enumerates.
inline constexpr Guid kStorageAdapterInterface{0x2ACCFE60, 0xC130, 0x11D2, {0xB0, 0x82, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
inline constexpr Guid kDiskInterface{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
inline constexpr Guid kVolumeInterface{0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// A device of a Setup API set (SP_DEVINFO_DATA).
struct DeviceInfo {
    Guid classGuid{};
    DevInst devInst = 0;
    uint64_t reserved = 0;
};

// A device interface of a Setup API set (SP_DEVICE_INTERFACE_DATA).
struct InterfaceData {
    Guid interfaceClass{};
    uint32_t flags = 0;
    uint64_t reserved = 0;
};

// What GetVersionExA fills in (OSVERSIONINFOEXA).
struct OsVersion {
    uint32_t major = 0, minor = 0, build = 0, platformId = 0;
    std::string servicePack;  // szCSDVersion
    uint16_t suiteMask = 0;
    uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
};

// Access and sharing bits (CreateFileA, RegOpenKeyExA).
inline constexpr uint32_t kGenericRead = 0x80000000;
inline constexpr uint32_t kGenericWrite = 0x40000000;
inline constexpr uint32_t kShareRead = 0x1;
inline constexpr uint32_t kShareWrite = 0x2;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr uint32_t kKeySetValue = 0x0002;

// Control codes of the storage and volume requests.
inline constexpr uint32_t kIoctlScsiGetAddress = 0x41018;
inline constexpr uint32_t kIoctlStorageGetDeviceNumber = 0x2D1080;
inline constexpr uint32_t kIoctlVolumeGetDiskExtents = 0x560000;
inline constexpr uint32_t kFsctlLockVolume = 0x90018;
inline constexpr uint32_t kFsctlUnlockVolume = 0x9001C;
inline constexpr uint32_t kFsctlDismountVolume = 0x90020;

// Error codes the layer tells apart.
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;

class Win32Api {
public:
    virtual ~Win32Api() = default;

    // Setup API and configuration manager.
    // SetupDiGetClassDevsA(class, 0, 0, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT).
    virtual Handle getClassDevs(const Guid& interfaceClass) = 0;
    virtual bool enumDeviceInterfaces(Handle set, const Guid& interfaceClass, uint32_t index,
                                      InterfaceData& data) = 0;
    // SetupDiGetDeviceInterfaceDetailA with a 208-byte detail buffer.
    virtual bool getDeviceInterfaceDetail(Handle set, const InterfaceData& data, std::string& path,
                                          DeviceInfo& device) = 0;
    // SetupDiGetDeviceInstanceIdA with a 200-character buffer.
    virtual bool getDeviceInstanceId(Handle set, const DeviceInfo& device, std::string& id) = 0;
    // SetupDiGetDeviceRegistryPropertyA(SPDRP_UI_NUMBER).
    virtual bool getUiNumber(Handle set, const DeviceInfo& device, uint32_t& number) = 0;
    virtual bool enumDeviceInfo(Handle set, uint32_t index, DeviceInfo& device) = 0;
    // SetupDiSetClassInstallParamsA with SP_REMOVEDEVICE_PARAMS: DIF_REMOVE,
    // DI_REMOVEDEVICE_GLOBAL, hardware profile 0.
    virtual bool setRemoveInstallParams(Handle set, const DeviceInfo& device) = 0;
    // SetupDiCallClassInstaller(DIF_REMOVE).
    virtual bool callRemoveInstaller(Handle set, const DeviceInfo& device) = 0;
    // SetupDiGetDeviceInstallParamsA: the Flags field.
    virtual bool getInstallFlags(Handle set, const DeviceInfo& device, uint32_t& flags) = 0;
    virtual void destroyDeviceInfoList(Handle set) = 0;
    // CM_Get_Parent; true for CR_SUCCESS.
    virtual bool getParent(DevInst child, DevInst& parent) = 0;

    // Device I/O.
    // CreateFileA(path, access, share, 0, OPEN_EXISTING, 0, 0).
    virtual Handle createFile(const std::string& path, uint32_t access, uint32_t share) = 0;
    virtual bool deviceIoControl(Handle device, uint32_t code, const void* in, uint32_t inSize, void* out,
                                 uint32_t outSize, uint32_t& returned) = 0;
    virtual bool closeHandle(Handle handle) = 0;
    virtual uint32_t getLastError() = 0;

    // Registry, below HKEY_LOCAL_MACHINE. Results are Win32 error codes.
    virtual long regOpenKey(const std::string& subkey, uint32_t access, Handle& key) = 0;
    // RegCreateKeyExA(parent, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS).
    virtual long regCreateKey(Handle parent, Handle& key) = 0;
    virtual long regSetDword(Handle key, const std::string& name, uint32_t value) = 0;
    virtual long regDeleteValue(Handle key, const std::string& name) = 0;
    virtual void regCloseKey(Handle key) = 0;

    // Shell folders and system information.
    // SHGetFolderPathA(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, SHGFP_TYPE_CURRENT).
    virtual bool commonAppDataFolder(std::string& path) = 0;
    virtual std::string windowsDirectory() = 0;
    // PathStripToRootA and PathAppendA on a MAX_PATH buffer.
    virtual std::string pathStripToRoot(const std::string& path) = 0;
    virtual std::string pathAppend(const std::string& path, const std::string& more) = 0;
    // The shell's directory creation (shell32 ordinal 165) on the path in
    // wide characters; a Win32 error code.
    virtual int createDirectory(const std::string& path) = 0;
    // GetComputerNameExA: ComputerNameDnsFullyQualified or ComputerNameDnsHostname.
    virtual bool computerName(bool fullyQualified, std::string& name) = 0;
    // GetVersionExA with OSVERSIONINFOEXA.
    virtual bool versionEx(OsVersion& version) = 0;
    // wProcessorArchitecture from GetNativeSystemInfo when kernel32 exports
    // it, else from GetSystemInfo.
    virtual int processorArchitecture() = 0;
    // GetProductInfo; false when kernel32 does not export it.
    virtual bool productInfo(const OsVersion& version, uint32_t& productType) = 0;
    // GetSystemMetrics(SM_SERVERR2).
    virtual int serverR2() = 0;
    // IsUserAnAdmin.
    virtual bool isUserAnAdmin() = 0;
    // FormatMessageA from the system table, default user language, at most
    // 1023 characters; "" when the system has no text.
    virtual std::string formatMessage(uint32_t code) = 0;
};

// The real functions (Windows builds only).
Win32Api& realWin32();

}  // namespace win

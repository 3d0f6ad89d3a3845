// The fake machine's answers to device-control requests.
#include "fake_win32.h"

#include <cstring>

#include "platform/bytes.h"

// The request is routed by the prefix of the path the handle was opened on. An out buffer of null
// is answered through an empty view. Sizes and offsets are written as the real calls lay them out:
// the SCSI target sits at byte 6 of 8, and a device number follows a type word of 7 in 12 bytes.
bool FakeWin32::deviceIoControl(win::Handle h, uint32_t code, const void*, uint32_t, void* out, uint32_t outSize,
                                uint32_t& returned) {
    std::string path = pathOfHandle(h);
    ByteView answer(static_cast<uint8_t*>(out), out ? outSize : 0);
    if (path.rfind("adapter", 0) == 0 && code == kIoctlScsiMiniport) {
        const FakeAdapter& a = adapters[indexIn(path, "adapter")];
        if (!a.answers) return false;
        // The ordinal fields are written past a header of kHeaderSize, at their offsets inside
        // DriverInfoBlock.
        answer.setU16(kHeaderSize + offsetof(DriverInfoBlock, ordinalValid), a.ordinalValid);
        answer.setU16(kHeaderSize + offsetof(DriverInfoBlock, ordinal), a.ordinal);
        returned = outSize;
        return true;
    }
    if (path.rfind("disk", 0) == 0) {
        const FakeDisk& d = disks[indexIn(path, "disk")];
        if (code == win::kIoctlScsiGetAddress) {
            answer.setU8(6, static_cast<uint8_t>(d.target));
            returned = 8;
            return true;
        }
        if (code == win::kIoctlStorageGetDeviceNumber) {
            answer.setU32(0, 7);
            answer.setU32(4, d.deviceNumber);
            returned = 12;
            return true;
        }
        return false;
    }
    if (path.rfind("vol", 0) == 0) {
        const FakeVolume& v = volumes[indexIn(path, "vol")];
        switch (code) {
        case win::kIoctlVolumeGetDiskExtents:
            answer.setU32(0, static_cast<uint32_t>(v.diskNumbers.size()));
            // Each extent takes 24 bytes after an 8-byte count, so the disk number of extent i is
            // at 8 + 24 × i. For example, the second extent's number is at 32.
            for (size_t i = 0; i < v.diskNumbers.size(); ++i) answer.setU32(8 + 24 * i, v.diskNumbers[i]);
            returned = outSize;
            return true;
        case win::kFsctlLockVolume:
            // A refused lock is still recorded, marked "refused", so the order of calls shows the
            // attempt.
            calls.push_back("lock " + path + (v.lockable ? "" : " refused"));
            return v.lockable;
        case win::kFsctlDismountVolume:
            calls.push_back("dismount " + path);
            return true;
        case win::kFsctlUnlockVolume:
            calls.push_back("unlock " + path);
            return true;
        }
    }
    return false;
}

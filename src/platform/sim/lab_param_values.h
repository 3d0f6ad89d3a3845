// The lab firmware's computed parameter values (see lab_params.cpp for the
// table that uses them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sim/lab_params.h"

namespace lab {
namespace values {

// readParam uses putNumber to place a numeric field, or the row's default, into the reply buffer
// it has already zeroed. writeParam uses getNumber to turn the command's bytes back into the
// number it stores in the object.
void putNumber(uint8_t* out, size_t size, uint64_t value);
uint64_t getNumber(const uint8_t* value, size_t size);
// Each hook with this shape is the read entry of a kParams row. readParam calls it only when size
// is nonzero, and all size bytes of out are already zero when it does.
void architectureOf(const ParamContext& at, uint8_t* out, size_t size);
void busOf(const ParamContext& at, uint8_t* out, size_t size);
// portsOf serves two rows of different widths: kPortDataCount gives it 2 bytes and
// kSettingsPortCount gives it 1. phyCountOf (1 and 2 bytes) and volumeHeader (1 and 2 bytes) are
// shared the same way.
void portsOf(const ParamContext& at, uint8_t* out, size_t size);
void vportsOf(const ParamContext& at, uint8_t* out, size_t size);
void infoWordOf(const ParamContext& at, uint8_t* out, size_t size);
void phyCountOf(const ParamContext& at, uint8_t* out, size_t size);
void driveCountOf(const ParamContext& at, uint8_t* out, size_t size);
void driveStatusMap(const ParamContext& at, uint8_t* out, size_t size);
void unitMap(const ParamContext& at, uint8_t* out, size_t size);
void driveSize32(const ParamContext& at, uint8_t* out, size_t size);
void owningUnit(const ParamContext& at, uint8_t* out, size_t size);
void inUseFlags(const ParamContext& at, uint8_t* out, size_t size);
void interfaceCode(const ParamContext& at, uint8_t* out, size_t size);
// The rows for portEnclosure and portSlot also name a field ("enclosure" and "slot", default
// 0xFF). readParam always prefers the hook, so that field matters only to lookups such as
// paramOfField.
void portEnclosure(const ParamContext& at, uint8_t* out, size_t size);
void portSlot(const ParamContext& at, uint8_t* out, size_t size);
// enclosureTypeOf's row also carries "settings.enclosure_type". Because a hook is present,
// readParam never reads that field for the reply.
void enclosureTypeOf(const ParamContext& at, uint8_t* out, size_t size);
void probingModesOf(const ParamContext& at, uint8_t* out, size_t size);
void drivePorts(const ParamContext& at, uint8_t* out, size_t size);
void worldWideName(const ParamContext& at, uint8_t* out, size_t size);
void phyOfPort(const ParamContext& at, uint8_t* out, size_t size);
void unitFlags(const ParamContext& at, uint8_t* out, size_t size);
void elementCount(const ParamContext& at, uint8_t* out, size_t size);
void elementSize(const ParamContext&, uint8_t* out, size_t size);
void elements(const ParamContext& at, uint8_t* out, size_t size);
void unitSize(const ParamContext& at, uint8_t* out, size_t size);
void secondHalfSize(const ParamContext& at, uint8_t* out, size_t size);
void monitorConfig(const ParamContext& at, uint8_t* out, size_t size);
// The rows for recentCommandsOf, errorLogOf, extendedErrorLogOf, elements and volumeTable list
// size 0. readParam returns before any hook when its size is 0, so these hooks run only when the
// caller passes a nonzero size.
void recentCommandsOf(const ParamContext& at, uint8_t* out, size_t size);
void pendingIoOf(const ParamContext& at, uint8_t* out, size_t size);
void errorLogOf(const ParamContext& at, uint8_t* out, size_t size);
void extendedErrorLogOf(const ParamContext& at, uint8_t* out, size_t size);
void unitCacheFlags(const ParamContext& at, uint8_t* out, size_t size);
// A write hook gets the command bytes exactly as writeParam received them. Once a row has a write
// hook, writeParam stores nothing itself, so the hook alone decides what is kept.
void setUnitCacheFlags(ParamContextMut& at, const uint8_t* value, size_t size);
void controllerSerial(const ParamContext& at, uint8_t* out, size_t size);
void unitSerial(const ParamContext& at, uint8_t* out, size_t size);
// slotField, slotObject, bbuOf, phyDrive, phyField and volumeSizes return values instead of
// filling a buffer. None of them is named in any kParams row.
uint64_t slotField(const ParamContext& at, const char* field);
// The kTasksVerifySchedule row pairs this hook with the field "settings.verify_schedule". Since a
// write hook is present, writeParam never writes that field directly.
void setVerifySchedule(ParamContextMut& at, const uint8_t* value, size_t size);
void selftestSlot(const ParamContext& at, uint8_t* out, size_t size);
void rebuildSlot(const ParamContext& at, uint8_t* out, size_t size);
void verifySlot(const ParamContext& at, uint8_t* out, size_t size);
LabJson& slotObject(ParamContextMut& at);
// These three setters are the write halves of the kSlotTables rows, whose scope is Slot. Selftest
// is 2 bytes wide; rebuild and verify are 4 bytes each.
void setSelftestSlot(ParamContextMut& at, const uint8_t* value, size_t size);
void setRebuildSlot(ParamContextMut& at, const uint8_t* value, size_t size);
void setVerifySlot(ParamContextMut& at, const uint8_t* value, size_t size);
void bbuStatusWord(const ParamContext& at, uint8_t* out, size_t size);
// zeros is the read hook of kOldUnitProgress, a 16-byte row. readParam has cleared the buffer
// before calling it.
void zeros(const ParamContext&, uint8_t*, size_t);
void captureSegmentsOf(const ParamContext& at, uint8_t* out, size_t size);
void captureSegmentOf(const ParamContext& at, uint8_t* out, size_t size);
const LabJson* bbuOf(const ParamContext& at);
void bbuState(const ParamContext& at, uint8_t* out, size_t size);
void bbuLastTest(const ParamContext& at, uint8_t* out, size_t size);
const LabJson* phyDrive(const ParamContext& at);
uint64_t phyField(const ParamContext& at, const char* field, uint64_t derived);
void phyDeviceType(const ParamContext& at, uint8_t* out, size_t size);
void phyLinkSpeed(const ParamContext& at, uint8_t* out, size_t size);
void phySasAddress(const ParamContext& at, uint8_t* out, size_t size);
std::vector<uint64_t> volumeSizes(const ParamContext& at);
void volumeHeader(const ParamContext& at, uint8_t* out, size_t size);
void volumeTable(const ParamContext& at, uint8_t* out, size_t size);

}  // namespace values
}  // namespace lab
